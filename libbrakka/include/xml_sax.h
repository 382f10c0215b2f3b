// Kora::XML::Sax: parsing an XML file as a stream of events through the host's SAX parser, with
// a handler of the caller's, an error handler and an entity resolver (ready-made ones included).
#pragma once

#include <kora/qkxml.h>
#include <kora/timer.h>

#include "brakka_export.h"

namespace Kora::XML::Sax {

// Texts returned as "allocated with the host allocator" are SM_alloc blocks the caller frees
// with SM_free.
class BRAKKA_EXPORT IEntityHandler {
 public:
  virtual ~IEntityHandler();
  virtual int Start(const char* name, const QKXML_attribute_list_s* attributes) = 0;
  virtual int Characters(const char* text, int length) = 0;
  virtual int End(const char* name) = 0;
  // The path of a file name, allocated with the host allocator, or null.
  virtual char* LocateFile(const char* file_name) = 0;
  virtual bool AcceptFile(const char* path) = 0;
};

class BRAKKA_EXPORT IErrorHandler {
 public:
  virtual ~IErrorHandler();
  virtual void warning(const char* text) = 0;
  virtual void error(const char* text) = 0;
  virtual void fatalError(const char* text) = 0;
  virtual void resetErrors() = 0;
};

class BRAKKA_EXPORT IEntityResolver {
 public:
  virtual ~IEntityResolver();
  // The path of an entity, allocated with the host allocator, or null.
  virtual char* ResolveEntity(const char* public_id, const char* system_id) = 0;
};

class BRAKKA_EXPORT Client {
 public:
  // Parses a file; the error handler and the resolver may be null.
  static void Doit(IEntityHandler* handler, IErrorHandler* error_handler, IEntityResolver* resolver,
                   const char* file_name);
  // Parses with a ready-made error handler and entity resolver.
  static void Doit(IEntityHandler* handler, const char* file_name);

  // Called from inside a handler's callbacks to stop (false) or resume (true) events.
  static void EnableStart(bool enable);
  static void EnableEnd(bool enable);
  static void EnableCharacters(bool enable);

  // The callbacks registered with the parser.
  static int Start(const char* name, const QKXML_attribute_list_s* attributes);
  static int Characters(const char* text, int length);
  static int End(const char* name);
  static void Warning(const char* text);
  static void Error(const char* text);
  static void FatalError(const char* text);
  static void ResetErrors();
  static char* EntityResolver(const char* public_id, const char* system_id);

 private:
  static IEntityHandler* m_spHandler;
  static IErrorHandler* m_spErrorHandler;
  static IEntityResolver* m_spEntityResolver;
  static QKXML_parser_context_t m_spCtx;
  static bool m_EnableStart;
  static bool m_EnableCharacters;
  static bool m_EnableEnd;
};

// Counts the messages of a parse and, when asked, writes them to the system log; never throws.
class BRAKKA_EXPORT ErrorHandler : public IErrorHandler {
 public:
  ErrorHandler();
  void warning(const char* text) override;
  void error(const char* text) override;
  void fatalError(const char* text) override;
  void resetErrors() override;

  int getFatalErrorCount() const { return m_FatalErrorCount; }
  int getErrorCount() const { return m_ErrorCount; }
  int getWarningCount() const { return m_WarningCount; }
  bool getReportErrorsToLog() const { return ReportErrorsToLog; }
  void setReportErrorsToLog(bool report) { ReportErrorsToLog = report; }
  bool getReportWarningsToLog() const { return ReportWarningsToLog; }
  void setReportWarningsToLog(bool report) { ReportWarningsToLog = report; }

 private:
  int m_FatalErrorCount = 0;
  int m_ErrorCount = 0;
  int m_WarningCount = 0;
  bool ReportErrorsToLog = false;
  bool ReportWarningsToLog = false;
};

// Finds the DTD and entity files of the installation by their simple names: in the base
// directory QKII_BASE_DIR and, in a development setting (ROOT, PROOT and IP all set), first in
// the source trees of ROOT and PROOT.
class BRAKKA_EXPORT EntityResolver : public IEntityResolver {
 public:
  EntityResolver();
  ~EntityResolver() override;
  EntityResolver(const EntityResolver&) = delete;
  EntityResolver& operator=(const EntityResolver&) = delete;

  char* ResolveEntity(const char* public_id, const char* system_id) override;
  virtual const char* AskSrcOffset() const { return "src"; }
  virtual bool SearchSrcOffsetRecursively() const { return true; }
  virtual const char* AskKitOffset() const { return nullptr; }
  virtual bool SearchKitOffsetRecursively() const { return true; }

  static bool IsFileDTD(const char* name);
  // Each answers a path allocated with the host allocator, or null.
  char* ResolveEntityInRoot(const char* file_name) const;
  char* ResolveEntityInPRoot(const char* file_name) const;
  char* ResolveEntityInBase(const char* file_name) const;

  bool AskReporting() const { return Reporting; }
  void SetReporting(bool reporting) { Reporting = reporting; }
  bool AskReportTiming() const { return ReportTiming; }
  void SetReportTiming(bool timing) { ReportTiming = timing; }

 private:
  bool Reporting = false;
  bool ReportTiming = false;
  SYS_TIMER_t m_TotalTimer = nullptr;
  SYS_TIMER_t m_CallTimer = nullptr;
};

// Forgets the resolver's process-wide values and cache, so that the next resolver reads the
// environment again (tests).
void EntityResolverForgetProcessValues();

}  // namespace Kora::XML::Sax
