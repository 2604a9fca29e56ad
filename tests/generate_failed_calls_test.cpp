// --generate when the disk fails a call on the source: a failed write, sync or rename ends with status 1,
// names the source and why, and leaves the source that was there, with no temporary beside it.
#include <cerrno>
#include <string>

#include "app/cli.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "tests/support/file_calls.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
// The default design with its own title, as a design file's text.
std::string DesignText(const char* title) {
  InitDataStruc();
  SetText(ScrItem.TitleTxt, title);
  SetText(PasFName, "STUDENT.Pas");
  return ModelToJson();
}

int Generate(std::string* err) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = GenerateFromDesignFile("torvane", "d.json");
  ::testing::internal::GetCapturedStdout();
  *err = ::testing::internal::GetCapturedStderr();
  return status;
}

bool TemporaryLeft() {
  for (const std::string& f : FilesIn("."))
    if (f.rfind(".torvane~", 0) == 0) return true;
  return false;
}
}  // namespace

using GenerateFailedCalls = ScreenTest;

TEST_F(GenerateFailedCalls, TheOldSourceStaysAndTheStatusIsOne) {
  struct Case {
    const char* call;
    int err;
    const char* why;
  };
  const Case cases[] = {
      {"write", ENOSPC, "the disk is full"},
      {"write", EIO, "Input/output error"},
      {"fsync", EIO, "could not be written to the disk"},
      {"rename", EIO, "could not be put in place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.why);
    for (const std::string& f : FilesIn(".")) RemoveTree(f);
    CopyShippedData();
    WriteFile("d.json", DesignText("Old Title"));
    std::string err;
    ASSERT_EQ(Generate(&err), 0) << err;
    const std::string old = ReadFile("STUDENT.Pas");
    ASSERT_NE(old.find("Old Title"), std::string::npos);
    // A redesign (the title member comes before the bases, which hold the old title too).
    WriteFile("d.json", ReplacedOnce(ReadFile("d.json"), "Old Title", "New Title"));
    const std::string design = ReadFile("d.json");

    FailFileCalls(c.call, "STUDENT.Pas", c.err);
    const int status = Generate(&err);
    EXPECT_GT(StopFailingFileCalls(), 0) << "no " << c.call << " of STUDENT.Pas was made";
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("STUDENT.Pas: the source could not be written"), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_EQ(ReadFile("STUDENT.Pas"), old);
    EXPECT_EQ(ReadFile("d.json"), design) << "the bases must stay those of the source that stands";
    EXPECT_FALSE(TemporaryLeft());

    // Once the disk works again, the same design writes the new source.
    ASSERT_EQ(Generate(&err), 0) << err;
    EXPECT_NE(ReadFile("STUDENT.Pas").find("New Title"), std::string::npos);
  }
}
