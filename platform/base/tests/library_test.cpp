// Libraries loaded at run time come from the program folder by absolute path only: a name with
// a folder in it, or a library that lies only in the current folder, is not loaded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/library.h"
#include "platform/base/paths.h"

namespace {

// libm as a library every machine has, copied under a name of our own.
std::string SystemLibrary() {
    for (const char* p :
         {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6", "/lib64/libm.so.6"})
        if (access(p, R_OK) == 0) return p;
    return {};
}

TEST(Library, LoadsOnlyPlainNamesFromTheProgramFolder) {
    const std::string lib = SystemLibrary();
    if (lib.empty()) GTEST_SKIP() << "no libm to load";
    std::string t = std::filesystem::temp_directory_path().string() + "/libtestXXXXXX";
    ASSERT_TRUE(mkdtemp(t.data()));
    const std::string folder = t, other = t + "/other";
    std::filesystem::create_directory(other);
    std::filesystem::copy_file(lib, folder + "/mathlib.so");
    std::filesystem::copy_file(lib, other + "/elsewhere.so");
    const std::string before = platform::ProgramFolder();
    platform::SetProgramFolder(folder);
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(other);

    HMODULE m = LoadProgramLibrary("mathlib.so");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(GetProcAddress(m, "cos"), nullptr);
    EXPECT_EQ(GetProcAddress(m, "NoSuchExport"), nullptr);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(LoadProgramLibrary("elsewhere.so"), nullptr) << "the current folder is not searched";
    EXPECT_EQ(LoadProgramLibrary("other/elsewhere.so"), nullptr);
    EXPECT_EQ(LoadProgramLibrary((other + "/elsewhere.so").c_str()), nullptr);
    EXPECT_EQ(LoadProgramLibrary("..\\mathlib.so"), nullptr);
    EXPECT_EQ(LoadProgramLibrary("libm.so.6"), nullptr) << "the loader's search path is not used";
    EXPECT_EQ(LoadProgramLibrary(""), nullptr);

    std::filesystem::current_path(cwd);
    platform::SetProgramFolder(before);
    std::filesystem::remove_all(folder);
}

} // namespace
