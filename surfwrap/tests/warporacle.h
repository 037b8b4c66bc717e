// A reference evaluator of the box warp kinds, written from the table of kinds in
// tests/data/warpkinds.txt: each cell is parsed as an expression in the table's notation and
// evaluated directly. Curves are evaluated by Lagrange interpolation of their through values,
// not through control points.
#pragma once

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace warporacle {

// The box, the warp's two values and the position along the edge being evaluated.
struct Context {
    double W = 1, H = 1;
    // b is the break as a fraction of the edge, 0 to 1. It is used by TwoPieces, tri and the names
    // A1, A2, D74 and D75.
    double k = 0, b = 0;
    bool across = true; // B or T column (s = u); else L or R column (s = v)
    double s = 0;
};

// The cubic through (0, q0), (1/3, q1), (2/3, q2), (1, q3), evaluated at t.
inline double Lagrange(double q0, double q1, double q2, double q3, double t) {
    // Each term is 1 at its own node and 0 at the other three, so the sum passes through all four
    // values: at t = 1/3 only q1 remains.
    const double a = 0, b = 1.0 / 3, c = 2.0 / 3, d = 1;
    return q0 * (t - b) * (t - c) * (t - d) / ((a - b) * (a - c) * (a - d)) +
           q1 * (t - a) * (t - c) * (t - d) / ((b - a) * (b - c) * (b - d)) +
           q2 * (t - a) * (t - b) * (t - d) / ((c - a) * (c - b) * (c - d)) +
           q3 * (t - a) * (t - b) * (t - c) / ((d - a) * (d - b) * (d - c));
}

// Two cubics meeting at the break: piece 1 on 0 ... b at s / b, piece 2 on b ... 1.
inline double TwoPieces(const double (&p)[7], double s, double b) {
    // With b = 0.4, s = 0.2 is t = 0.5 of piece 1 and s = 0.7 is t = 0.5 of piece 2. Both pieces
    // share p[3], so the curve is continuous at the break. The test b != 0 avoids 0 / 0 at s = 0,
    // and with b = 1 positions up to 1 stay in piece 1, away from the division by 1 - b.
    if (s <= b && b != 0) return Lagrange(p[0], p[1], p[2], p[3], s / b);
    return Lagrange(p[3], p[4], p[5], p[6], (s - b) / (1 - b));
}

// One node of a parsed cell, owning its operands. Num uses value, Var uses name, Func uses name
// and args, and the operators use args alone.
struct Node {
    enum Kind { Num, Var, Neg, Add, Sub, Mul, Div, Single, Func } kind = Num;
    double value = 0;
    std::string name; // variable or function
    std::vector<std::unique_ptr<Node>> args;

    // Walks the tree anew for each position. Operand counts are not checked here, so the parser
    // must give Neg and Single one operand and the binary kinds two.
    double Eval(const Context& c) const {
        switch (kind) {
        case Num:
            return value;
        case Var:
            return Variable(c);
        case Neg:
            return -args[0]->Eval(c);
        case Add:
            return args[0]->Eval(c) + args[1]->Eval(c);
        case Sub:
            return args[0]->Eval(c) - args[1]->Eval(c);
        case Mul:
            return args[0]->Eval(c) * args[1]->Eval(c);
        case Div:
            return args[0]->Eval(c) / args[1]->Eval(c);
        case Single:
            // Rounds to single precision and widens again, so the rest of the expression sees the
            // rounded value in double.
            return static_cast<float>(args[0]->Eval(c));
        case Func:
            return Function(c);
        }
        return 0;
    }

    double Variable(const Context& c) const {
        // The same name has a different value by column: with k = 0.3, W = 80 and H = 50, A is 16
        // in a B or T cell and 10 in an L or R cell.
        const double len = c.across ? c.W : c.H;
        // Rounded to single precision, unlike the 1 - b that TwoPieces and tri divide by. It
        // affects only A2 and D75.
        const double q = static_cast<float>(1.0 - c.b);
        if (name == "k") return c.k;
        if (name == "H") return c.H;
        if (name == "W") return c.W;
        if (name == "A") return 2.0 / 3.0 * c.k * len;
        if (name == "A1") return 2.0 / 3.0 * c.k * c.b * len;
        if (name == "A2") return 2.0 / 3.0 * c.k * q * len;
        if (name == "D74" || name == "D75") {
            const double H = c.H, A1 = 2.0 / 3.0 * c.k * c.b * len, A2 = 2.0 / 3.0 * c.k * q * len;
            // Values at the ends and thirds of the two pieces. The entry at index 3, H / 4, is the
            // value at the break.
            if (name == "D74") {
                const double p[7] = {H / 2, -A1, -A1, H / 4, H / 8, H / 8, H / 2};
                return TwoPieces(p, c.s, c.b);
            }
            const double p[7] = {H / 2, H / 8, H / 8, H / 4, -A2, -A2, H / 2};
            return TwoPieces(p, c.s, c.b);
        }
        // Reached only when a name is added to the parser's kNames without a case here.
        throw std::runtime_error("unknown name " + name);
    }

    double Function(const Context& c) const {
        std::vector<double> v;
        // Arguments are evaluated at the same position s as the call itself, so they may vary
        // along the edge.
        for (const auto& a : args)
            v.push_back(a->Eval(c));
        const double s = c.s, b = c.b;
        if (name == "lin" && v.size() == 2) return v[0] + (v[1] - v[0]) * s;
        if (name == "tri" && v.size() == 3) {
            // v[1] is the value at the break. With b = 0.25, tri(0, 8, 2) at s = 0.5 takes the
            // second branch: 8 - 6 * 0.25 / 0.75 = 6.
            if (s <= b && b != 0) return v[0] + (v[1] - v[0]) * s / b;
            return v[1] + (v[2] - v[1]) * (s - b) / (1 - b);
        }
        // The ends are fixed at 0 and the arguments are the values at 1/3 and 2/3, not control
        // points.
        if (name == "bow" && v.size() == 2) return Lagrange(0, v[0], v[1], 0, s);
        if (name == "bow2" && v.size() == 4) {
            const double p[7] = {0, v[0], v[1], 0, v[2], v[3], 0};
            return TwoPieces(p, s, b);
        }
        // The argument count is part of each match above, so a wrong count parses without error
        // and fails only here, on evaluation.
        throw std::runtime_error("bad call of " + name);
    }
};

// Recursive-descent parser of one table cell (UTF-8: − · ½ ′ as the table writes them).
class Parser {
public:
    explicit Parser(std::string text) : m_text(std::move(text)) {}

    std::unique_ptr<Node> ParseAll() {
        auto n = Expr();
        Skip();
        // Expr stops at the first thing it cannot continue with, such as a stray ")". Without this
        // test the rest of the cell would be dropped silently.
        if (m_pos != m_text.size()) throw std::runtime_error("trailing text in '" + m_text + "'");
        return n;
    }

private:
    static std::unique_ptr<Node> Make(Node::Kind k, std::unique_ptr<Node> a = nullptr,
                                      std::unique_ptr<Node> b = nullptr) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        if (a) n->args.push_back(std::move(a));
        if (b) n->args.push_back(std::move(b));
        return n;
    }

    void Skip() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    bool Eat(const std::string& tok) {
        Skip();
        // Compares bytes, so a multi-byte sign is matched and skipped whole. The position moves
        // past the token only on a match, which lets callers try alternatives in turn.
        if (m_text.compare(m_pos, tok.size(), tok) == 0) {
            m_pos += tok.size();
            return true;
        }
        return false;
    }
    // Consumes the sign when it finds one, so the callers go straight on to the operand.
    bool AtMinus() { return Eat("−") || Eat("-"); }

    std::unique_ptr<Node> Expr() {
        // The loop folds to the left: "H-k-A" becomes (H-k)-A.
        auto n = Term();
        for (;;) {
            if (Eat("+"))
                n = Make(Node::Add, std::move(n), Term());
            else if (AtMinus())
                n = Make(Node::Sub, std::move(n), Term());
            else
                return n;
        }
    }

    // Products, quotients and juxtaposition ("kH", "(1+k)H", "0.45H").
    std::unique_ptr<Node> Term() {
        // Juxtaposition binds no tighter than the signs and also folds left, so "1/2H" is (1/2)H,
        // not 1/(2H). A juxtaposed operand is read by Factor, not Unary, because a minus after a
        // term means subtraction and belongs to Expr.
        auto n = Unary();
        for (;;) {
            if (Eat("·") || Eat("*"))
                n = Make(Node::Mul, std::move(n), Unary());
            else if (Eat("/"))
                n = Make(Node::Div, std::move(n), Unary());
            else if (StartsFactor())
                n = Make(Node::Mul, std::move(n), Factor());
            else
                return n;
        }
    }

    std::unique_ptr<Node> Unary() {
        if (AtMinus()) return Make(Node::Neg, Unary());
        return Factor();
    }

    bool StartsFactor() {
        Skip();
        if (m_pos >= m_text.size()) return false;
        const char ch = m_text[m_pos];
        // The cast is needed because bytes of UTF-8 signs can be negative as char, which isalpha
        // and isdigit do not accept.
        return ch == '(' || std::isalpha(static_cast<unsigned char>(ch)) ||
               std::isdigit(static_cast<unsigned char>(ch)) || m_text.compare(m_pos, 2, "½") == 0;
    }

    std::unique_ptr<Node> Factor() {
        Skip();
        if (Eat("½")) return Number(0.5);
        if (Eat("(")) {
            auto n = Expr();
            if (!Eat(")")) throw std::runtime_error("missing ) in '" + m_text + "'");
            // The single-precision mark is read only after a closing parenthesis; after a bare
            // name it ends in an error.
            if (Eat("′")) n = Make(Node::Single, std::move(n));
            return n;
        }
        if (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            size_t used = 0;
            // stod reports how many characters it used: "0.45H" gives 0.45 and 4, leaving H for
            // Term to multiply.
            const double v = std::stod(m_text.substr(m_pos), &used);
            m_pos += used;
            return Number(v);
        }
        // Longest known name first, so that "kH" reads as k times H.
        static const char* const kNames[] = {"bow2", "bow", "lin", "tri", "D74", "D75",
                                             "A1",   "A2",  "A",   "k",   "H",   "W"};
        // If "A" were tried before "A1", then "A1" would read without error as A times 1.
        for (const char* name : kNames) {
            if (m_text.compare(m_pos, std::strlen(name), name) == 0) {
                m_pos += std::strlen(name);
                const std::string s = name;
                if (s == "bow2" || s == "bow" || s == "lin" || s == "tri") return Call(s);
                auto n = Make(Node::Var);
                n->name = s;
                return n;
            }
        }
        throw std::runtime_error("cannot read '" + m_text.substr(m_pos) + "'");
    }

    std::unique_ptr<Node> Call(const std::string& name) {
        if (!Eat("(")) throw std::runtime_error("missing ( after " + name);
        auto n = Make(Node::Func);
        n->name = name;
        for (;;) {
            n->args.push_back(Expr());
            // Comma and semicolon are equivalent here. An empty argument list fails in Expr, as at
            // least one argument is read.
            if (Eat(",") || Eat(";")) continue;
            if (Eat(")")) return n;
            throw std::runtime_error("bad arguments in '" + m_text + "'");
        }
    }

    static std::unique_ptr<Node> Number(double v) {
        auto n = std::make_unique<Node>();
        n->value = v;
        return n;
    }

    std::string m_text;
    // Never passes the end of m_text, which the compare calls rely on.
    size_t m_pos = 0;
};

// One row of the table: null cells keep their edge.
struct Kind {
    int number = -1;
    std::unique_ptr<Node> edge[4]; // B, T, L, R
};

inline std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    // A blank cell becomes an empty string, which the parser rejects; an edge that stays in place
    // needs a minus sign.
    return a == std::string::npos ? std::string() : s.substr(a, e - a + 1);
}

inline std::vector<Kind> LoadTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Kind> kinds;
    std::string line;
    while (std::getline(in, line)) {
        // Lines that do not start with a bar are skipped, so text may surround the rows. A row
        // whose first cell is not a number makes stoi throw.
        if (line.empty() || line[0] != '|') continue;
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|'))
            cells.push_back(Trim(cell));
        // The number and four edges are required; further cells are ignored.
        if (cells.size() < 5) throw std::runtime_error("short row: " + line);
        Kind k;
        k.number = std::stoi(cells[0]);
        for (int i = 0; i < 4; ++i)
            if (cells[1 + i] != "−" && cells[1 + i] != "-") k.edge[i] = Parser(cells[1 + i]).ParseAll();
        kinds.push_back(std::move(k));
    }
    return kinds;
}

// The mapped point of (x, y) under one row of the table.
inline void Map(const Kind& kind, double x, double y, double W, double H, double k, double b, double& X,
                double& Y) {
    // W and H must not be 0, as both relative positions are quotients by them.
    const double u = x / W, v = y / H;
    Context c{W, H, k, b, true, u};
    const double B = kind.edge[0] ? kind.edge[0]->Eval(c) : 0;
    const double T = kind.edge[1] ? kind.edge[1]->Eval(c) : H;
    // The context is switched only after B and T are evaluated at u; L and R need the lengths of
    // the other direction and the position v.
    c.across = false;
    c.s = v;
    const double L = kind.edge[2] ? kind.edge[2]->Eval(c) : 0;
    const double R = kind.edge[3] ? kind.edge[3]->Eval(c) : W;
    // Blends the two side values across the box: u = 0.25, L = 4, R = 80 gives X = 23. With four
    // null cells this and the next line return (x, y) itself, up to rounding.
    X = L + (R - L) * u;
    Y = B + (T - B) * v;
}

} // namespace warporacle
