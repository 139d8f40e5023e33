#include "platform/win32/own_window.h"

#include <string>

#include <gtest/gtest.h>

namespace qelm::platform::win32 {
namespace {

TEST(OwnWindowTest, OnlyExplorerGivesAWindowOfItsOwn) {
  struct Case {
    RunFacts facts;
    bool own;
  };
  for (const Case& c : {
           Case{{"explorer.exe", 1, true}, true},
           Case{{"EXPLORER.EXE", 1, true}, true},
           Case{{"C:\\Windows\\Explorer.exe", 1, true}, true},
           // A command interpreter, also one that opened a new window for the
           // program (`start`), and Wine started from a terminal (no parent).
           Case{{"cmd.exe", 2, true}, false},
           Case{{"cmd.exe", 1, true}, false},
           Case{{"powershell.exe", 2, true}, false},
           Case{{"", 1, true}, false},
           // Explorer's child sharing the console with another program, a
           // console that cannot be told, and input from a file or a pipe.
           Case{{"explorer.exe", 2, true}, false},
           Case{{"explorer.exe", 0, true}, false},
           Case{{"explorer.exe", 1, false}, false},
           Case{{"myexplorer.exe", 1, true}, false},
           Case{{"explorer.exe.exe", 1, true}, false},
       }) {
    SCOPED_TRACE(c.facts.parent_program + " " + std::to_string(c.facts.console_processes) +
                 (c.facts.input_is_console ? " console" : " redirected"));
    EXPECT_EQ(HasWindowOfItsOwn(c.facts), c.own);
  }
}

// The tests run from a terminal or a script, never from Explorer.
TEST(OwnWindowTest, ThisRunHasNoWindowOfItsOwn) {
  const RunFacts facts = ThisRun();
  EXPECT_NE(facts.parent_program, "explorer.exe");
  EXPECT_FALSE(HasWindowOfItsOwn(facts));
}

TEST(OwnWindowTest, DirectoryOfAFullPathOnly) {
  struct Case {
    std::string path;
    std::string directory;
  };
  for (const Case& c : {
           Case{"C:\\Users\\me\\Desktop\\report.doc", "C:\\Users\\me\\Desktop\\"},
           Case{"d:\\report.doc", "d:\\"},
           Case{"C:/Users/me/report.doc", "C:/Users/me/"},
           Case{"\\\\server\\share\\report.doc", "\\\\server\\share\\"},
           Case{"report.doc", ""},
           Case{"sub\\report.doc", ""},
           Case{"C:report.doc", ""},
           Case{"\\report.doc", ""},
       }) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryToEnter(c.path), c.directory);
  }
}

}  // namespace
}  // namespace qelm::platform::win32
