// GBK bytes read back by an independent decoder (python3's codec).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// The GBK bytes decoded by python3's codec, as UTF-8; "<error>" when they do not decode.
inline std::string DecodeGbk(const std::string& bytes) {
    char name[] = "/tmp/gbkXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return "<error>";
    FILE* f = fdopen(fd, "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    const std::string cmd = std::string("python3 -c \"import sys; sys.stdout.buffer.write(open('") + name +
                            "','rb').read().decode('gbk').encode('utf-8'))\" 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        if (pclose(p) != 0) out = "<error>";
    }
    std::remove(name);
    return out;
}
