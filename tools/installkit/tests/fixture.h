// Temporary S and T trees for the setup tool's tests, and an operator that records what the steps
// tell and answers their questions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/tests/testdir.h"
#include "platform/ui/msgbox.h"
#include "tools/installkit/installsteps.h"

namespace installkit::test {

struct Trees : ::testing::Test {
    TestDir dir;
    std::string S() const { return dir.SuitePath("S"); }
    std::string T() const { return dir.SuitePath("T"); }
    installkit::InstallFolders Folders() const { return {S().c_str(), T().c_str()}; }
    void Mkdir(const std::string& name) const { ::mkdir(dir.Path(name).c_str(), 0755); }
    void Write(const std::string& name, const std::string& bytes) const { dir.Write(name, bytes); }
    std::string Read(const std::string& name) const { return dir.Read(name); }
    bool Exists(const std::string& name) const {
        struct stat st;
        return ::stat(dir.Path(name).c_str(), &st) == 0;
    }
    bool IsFolder(const std::string& name) const {
        struct stat st;
        return ::stat(dir.Path(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    void SetUp() override {
        for (const char* d : {"S", "S/prog", "S/font", "S/newtuku", "T", "T/prog"})
            Mkdir(d);
        Write("T/prog/quorel6.ini", "[OLD]\r\nKEY=1\r\n");
    }
    // The index of S with its library files (a name with an empty content is listed, not made).
    void Libraries(const std::vector<std::pair<std::string, std::string>>& pairs,
                   const std::vector<std::string>& contents) const {
        std::string idx;
        for (size_t i = 0; i < pairs.size(); ++i) {
            idx += pairs[i].first + "\r\n" + pairs[i].second + "\r\n";
            if (i < contents.size() && !contents[i].empty())
                Write("S/newtuku/" + pairs[i].second, contents[i]);
        }
        Write("S/newtuku.idx", idx);
    }
};

// Records the run; library questions are answered from a queue (each answer may first run an
// action, as an operator mends the cause before Retry).
struct RecordingUi : installkit::InstallUi {
    std::vector<std::string> copying, failed, asked;
    std::vector<int> progress;
    std::vector<std::pair<int, std::function<void()>>> answers;
    void Copying(const CString& name) override { copying.emplace_back(name); }
    void Progress(int percent) override { progress.push_back(percent); }
    void CopyFailed(const CString& path) override { failed.emplace_back(path); }
    int AskLibraryFailed(const CString& source) override {
        asked.emplace_back(source);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question for " << source.GetString();
            return IDABORT;
        }
        auto [answer, act] = answers.front();
        answers.erase(answers.begin());
        if (act) act();
        return answer;
    }
};

} // namespace installkit::test
