// The two output sinks of the part comparison: the text log (Kora::QY::MsgList) and the XML
// compare report (Kora::QY::Report), process-wide singletons writing to standard output until
// a file name is given.
#pragma once

#include <brakka_export.h>

#include <cstdio>
#include <string>

struct SYSS_stream_s;

namespace Kora::QY {

class BRAKKA_EXPORT MsgList {
 public:
  static MsgList* getInstance();
  // Closes a file opened before, then writes to the named file (standard output when it cannot
  // be opened); with no name, to the default: standard output, or in the test environment the
  // system log (none when lines are echoed to the log, so they reach standard output and the log).
  void setFileName(const char* name);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Closes the file being written, if any; later lines go to standard output.
  void CloseFileHandle();
  // Ignored in the test environment, which is always a development environment.
  void SetInDevelopmentEnvironment(bool on);
  void SetIsInUft(bool test, bool echo);
  bool IsInDevelopmentEnvironment() const { return developmentEnvironment; }
  const std::string& FileName() const { return fileName; }
  ~MsgList();

 private:
  MsgList();
  MsgList(const MsgList&) = delete;
  MsgList& operator=(const MsgList&) = delete;

  SYSS_stream_s* stream;  // null: none (standard output)
  FILE* file = nullptr;   // the file this sink opened, while it is open
  std::string fileName;
  bool testEnvironment = false;
  bool developmentEnvironment = false;
  bool echoToLog = false;
};

class BRAKKA_EXPORT Report {
 public:
  static Report* getInstance();
  // Closes a file opened before, then writes to the named file (standard output without a name
  // or when it cannot be opened).
  void setFileName(const char* name);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Closes the report file, if any; later text goes to standard output.
  void Close();
  const std::string& FileName() const { return fileName; }
  ~Report();

 private:
  Report() = default;
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  FILE* stream = stdout;
  std::string fileName;
};

}  // namespace Kora::QY
