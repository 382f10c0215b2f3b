// The XML SAX client: drives the host's SAX parser for a handler of the caller's, with the
// ready-made error handler and the installation's entity resolver.
#include <kora/dirsearch.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/ui_status.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "xml_sax.h"

namespace Kora::XML::Sax {

IEntityHandler::~IEntityHandler() = default;
IErrorHandler::~IErrorHandler() = default;
IEntityResolver::~IEntityResolver() = default;

IEntityHandler* Client::m_spHandler = nullptr;
IErrorHandler* Client::m_spErrorHandler = nullptr;
IEntityResolver* Client::m_spEntityResolver = nullptr;
QKXML_parser_context_t Client::m_spCtx = nullptr;
bool Client::m_EnableStart = true;
bool Client::m_EnableCharacters = true;
bool Client::m_EnableEnd = true;

namespace {

struct SmFree {
  void operator()(char* text) const { SM_free(text); }
};
using SmText = std::unique_ptr<char, SmFree>;

SmText sm_copy(const std::string& text) { return SmText(SM_string_copy(text.c_str())); }

// A caught exception as the severe error the client throws on, stamped with this place.
std::unique_ptr<Kora::Error::Exception> as_severe(const std::exception& error, int line) {
  std::unique_ptr<Kora::Error::Exception> held;
  if (dynamic_cast<const Kora::Error::Severe*>(&error) != nullptr) {
    held = static_cast<const Kora::Error::Severe&>(error).Clone();
  } else {
    held = std::make_unique<Kora::Error::Severe>(Kora::Error::Severe::Convert(error));
  }
  held->AddSourcePlace(__FILE__, line);
  return held;
}

}  // namespace

void Client::Doit(IEntityHandler* handler, IErrorHandler* error_handler, IEntityResolver* resolver,
                  const char* file_name) {
  if (handler == nullptr) return;
  m_spHandler = handler;
  m_spErrorHandler = error_handler;
  m_spEntityResolver = resolver;
  m_EnableStart = m_EnableCharacters = m_EnableEnd = true;

  SmText path;
  std::unique_ptr<Kora::Error::Exception> held;
  // The statics are cleared whichever way this call ends.
  struct ClearState {
    ~ClearState() {
      m_spHandler = nullptr;
      m_spErrorHandler = nullptr;
      m_spEntityResolver = nullptr;
      m_spCtx = nullptr;
    }
  } clear_state;

  try {
    if (resolver != nullptr) path.reset(resolver->ResolveEntity("", file_name));
    if (!path) path.reset(handler->LocateFile(file_name));
    if (!path || *path == '\0' || !handler->AcceptFile(path.get())) {
      std::string text = ERROR_decode(QKXML_ERROR_NO_INPUT_FILE);
      UI_set_status(text.c_str());
      ERROR_lprintf("%s\n", text.c_str());
      if (error_handler != nullptr) error_handler->error(text.c_str());
    } else {
      std::string url = std::string("FILE:///") + path.get();
      QKXML_init();
      const QKXML_function_table_s* xml = pvtbl_qkxml;
      struct ContextGuard {
        const QKXML_function_table_s* xml;
        QKXML_parser_context_t ctx;
        ~ContextGuard() {
          if (ctx != nullptr) xml->destroy_parser_context(ctx);
        }
      } guard{xml, xml->create_parser_context()};
      m_spCtx = guard.ctx;
      xml->set_start_element_handler(m_spCtx, Start);
      xml->set_characters_handler(m_spCtx, Characters);
      xml->set_end_element_handler(m_spCtx, End);
      if (error_handler != nullptr) {
        xml->set_warning_handler(m_spCtx, Warning);
        xml->set_error_handler(m_spCtx, Error);
        xml->set_fatal_error_handler(m_spCtx, FatalError);
        xml->set_reset_errors_handler(m_spCtx, ResetErrors);
      }
      if (resolver != nullptr) xml->set_entity_resolver(m_spCtx, EntityResolver);
      try {
        int result = xml->parse_url(m_spCtx, url.c_str(), 0, 1);
        if (result != QKXML_OK && result != QKXML_MESSAGES_REPORTED) {
          ERROR_raise(__FILE__, __LINE__, result, "Failure in XERCES_SAX_parse attemping to parse file: %s",
                      url.c_str());
        }
      } catch (const Kora::Error::Exception& error) {
        if (error.askCode() != QKXML_ERROR_PARSE_ENDED) held = as_severe(error, __LINE__);
      }
    }
  } catch (const std::exception& error) {
    held = as_severe(error, __LINE__);
  } catch (...) {
    held = std::make_unique<Kora::Error::Severe>(ERROR_CODE_STANDARD_EXCEPTION, "Unknown exception while parsing XML",
                                                 __FILE__, __LINE__);
  }
  path.reset();
  if (held) held->Rethrow();
}

void Client::Doit(IEntityHandler* handler, const char* file_name) {
  ErrorHandler error_handler;
  Sax::EntityResolver resolver;
  Doit(handler, &error_handler, &resolver, file_name);
}

void Client::EnableStart(bool enable) {
  if (m_spCtx == nullptr) return;
  m_EnableStart = enable;
  pvtbl_qkxml->set_start_element_handler(m_spCtx, enable ? Start : nullptr);
}

void Client::EnableEnd(bool enable) {
  if (m_spCtx == nullptr) return;
  m_EnableEnd = enable;
  pvtbl_qkxml->set_end_element_handler(m_spCtx, enable ? End : nullptr);
}

void Client::EnableCharacters(bool enable) {
  if (m_spCtx == nullptr) return;
  m_EnableCharacters = enable;
  pvtbl_qkxml->set_characters_handler(m_spCtx, enable ? Characters : nullptr);
}

int Client::Start(const char* name, const QKXML_attribute_list_s* attributes) {
  return m_spHandler != nullptr ? m_spHandler->Start(name, attributes) : 0;
}
int Client::Characters(const char* text, int length) {
  return m_spHandler != nullptr ? m_spHandler->Characters(text, length) : 0;
}
int Client::End(const char* name) { return m_spHandler != nullptr ? m_spHandler->End(name) : 0; }

void Client::Warning(const char* text) {
  if (m_spErrorHandler != nullptr) m_spErrorHandler->warning(text);
}
void Client::Error(const char* text) {
  if (m_spErrorHandler != nullptr) m_spErrorHandler->error(text);
}
void Client::FatalError(const char* text) {
  if (m_spErrorHandler != nullptr) m_spErrorHandler->fatalError(text);
}
void Client::ResetErrors() {
  if (m_spErrorHandler != nullptr) m_spErrorHandler->resetErrors();
}

char* Client::EntityResolver(const char* public_id, const char* system_id) {
  if (m_spEntityResolver == nullptr) return nullptr;
  SmText resolved(m_spEntityResolver->ResolveEntity(public_id, system_id));
  if (!resolved) return nullptr;
  // The parser releases the path with the run-time allocator.
  size_t size = std::strlen(resolved.get()) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, resolved.get(), size);
  return copy;
}

// ---- ErrorHandler -------------------------------------------------------------------------

ErrorHandler::ErrorHandler() {
  bool checking = MACH__checking_level >= 1;
  ReportErrorsToLog = checking;
  ReportWarningsToLog = checking;
}

void ErrorHandler::warning(const char* text) {
  ++m_WarningCount;
  if (ReportWarningsToLog) ERROR_lprintf("%s", text != nullptr ? text : "");
}

void ErrorHandler::error(const char* text) {
  ++m_ErrorCount;
  if (ReportErrorsToLog) ERROR_lprintf("%s", text != nullptr ? text : "");
}

void ErrorHandler::fatalError(const char* text) {
  ++m_FatalErrorCount;
  error(text);
}

void ErrorHandler::resetErrors() { m_FatalErrorCount = m_ErrorCount = m_WarningCount = 0; }

// ---- EntityResolver ------------------------------------------------------------------------

namespace {

struct ResolverValues {
  bool read = false;  // set once a base directory has been read
  std::optional<std::string> base_dir;
  std::optional<std::string> root;
  std::optional<std::string> proot;
  std::optional<std::string> ip;
  bool development = false;
  bool default_timing = false;
  bool default_reporting = false;
  std::map<std::string, std::string> cache;  // system id to path, in the development setting
};

ResolverValues& values() {
  static ResolverValues v;
  return v;
}

std::optional<std::string> env_value(const char* name) {
  Kora::System::EnvironmentVariable env(name);
  if (!env.IsSet()) return std::nullopt;
  return env.GetValue();
}

void read_values() {
  ResolverValues& v = values();
  if (v.read) return;
  v.base_dir = env_value("QKII_BASE_DIR");
  v.root = env_value("ROOT");
  v.proot = env_value("PROOT");
  v.ip = env_value("IP");
  v.development = v.root && v.proot && v.ip;
  if (v.development) {
    if (*v.proot == *v.ip) v.proot.reset();
    if (*v.root == *v.ip) v.root.reset();
  }
  v.default_timing = Kora::System::EnvironmentVariable("QKII_SAX_ENTITY_RESOLVER_TIMING").IsSet();
  v.default_reporting = Kora::System::EnvironmentVariable("QKII_SAX_ENTITY_RESOLVER_REPORT").IsSet();
  v.read = v.base_dir.has_value();
}

// The last path component of a system id; empty when it has none.
std::string simple_name(const char* system_id) {
  if (system_id == nullptr) return {};
  std::string id = system_id;
  size_t cut = id.find_last_of("/\\");
  return cut == std::string::npos ? id : id.substr(cut + 1);
}

std::string join(const std::string& directory, const char* offset) {
  if (offset == nullptr || *offset == '\0') return directory;
  if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\')) return directory + offset;
  return directory + "/" + offset;
}

char* search(const std::string& directory, const char* file_name, bool recursive) {
  std::string found;
  if (recursive) {
    found = DIRSEARCH_find_file(directory.c_str(), file_name, true);
  } else {
    std::string candidate = join(directory, file_name);
    if (DIRSEARCH_file_exists(candidate.c_str())) found = candidate;
  }
  return found.empty() ? nullptr : SM_string_copy(found.c_str());
}

}  // namespace

void EntityResolverForgetProcessValues() { values() = ResolverValues{}; }

EntityResolver::EntityResolver() : m_TotalTimer(SYS_TIMER_create()), m_CallTimer(SYS_TIMER_create()) {
  read_values();
  const ResolverValues& v = values();
  Reporting = v.default_reporting || v.development;
  ReportTiming = v.default_timing;
}

EntityResolver::~EntityResolver() {
  if (ReportTiming) {
    ERROR_lprintf("+++ Sax_EntityResolver Total resolve time:  %8.2fs (cpu) %8.2fs (real)\n",
                  SYS_TIMER_ask_cpu(m_TotalTimer), SYS_TIMER_ask_real(m_TotalTimer));
  }
  SYS_TIMER_delete(m_TotalTimer);
  SYS_TIMER_delete(m_CallTimer);
}

bool EntityResolver::IsFileDTD(const char* name) {
  if (name == nullptr) return false;
  size_t length = std::strlen(name);
  return length >= 4 && strcasecmp(name + length - 4, ".dtd") == 0;
}

char* EntityResolver::ResolveEntityInRoot(const char* file_name) const {
  const ResolverValues& v = values();
  const char* offset = AskSrcOffset();
  if (!v.root || offset == nullptr) return nullptr;
  return search(join(*v.root, offset), file_name, SearchSrcOffsetRecursively());
}

char* EntityResolver::ResolveEntityInPRoot(const char* file_name) const {
  const ResolverValues& v = values();
  const char* offset = AskSrcOffset();
  if (!v.proot || offset == nullptr) return nullptr;
  return search(join(*v.proot, offset), file_name, SearchSrcOffsetRecursively());
}

char* EntityResolver::ResolveEntityInBase(const char* file_name) const {
  const ResolverValues& v = values();
  if (!v.base_dir || v.base_dir->empty()) return nullptr;
  return search(join(*v.base_dir, AskKitOffset()), file_name, SearchKitOffsetRecursively());
}

char* EntityResolver::ResolveEntity(const char* /*public_id*/, const char* system_id) {
  if (ReportTiming) {
    SYS_TIMER_reset(m_CallTimer);
    SYS_TIMER_start(m_CallTimer);
    SYS_TIMER_start(m_TotalTimer);
  }
  ResolverValues& v = values();
  SmText path;
  if (!v.development) {
    std::string name = simple_name(system_id);
    if (!name.empty()) path.reset(ResolveEntityInBase(name.c_str()));
  } else {
    std::string id = system_id != nullptr ? system_id : "";
    if (auto it = v.cache.find(id); it != v.cache.end()) {
      path = sm_copy(it->second);
    } else {
      std::string name = simple_name(system_id);
      if (!name.empty()) {
        path.reset(ResolveEntityInRoot(name.c_str()));
        if (!path) path.reset(ResolveEntityInPRoot(name.c_str()));
        if (!path) path.reset(ResolveEntityInBase(name.c_str()));
        if (path) v.cache[id] = path.get();
      }
    }
  }
  if (Reporting) {
    if (path) {
      ERROR_lprintf("\t\tResolved XML file location is = %s\n", path.get());
    } else {
      ERROR_lprintf("EntityResolver: Unable to locate XML file = %s\n", system_id != nullptr ? system_id : "");
    }
  }
  if (ReportTiming) {
    SYS_TIMER_stop(m_CallTimer);
    SYS_TIMER_stop(m_TotalTimer);
    ERROR_lprintf("+++ EntityResolver resolve time:  %8.2fs (cpu) %8.2fs (real)\n", SYS_TIMER_ask_cpu(m_CallTimer),
                  SYS_TIMER_ask_real(m_CallTimer));
  }
  return path.release();
}

}  // namespace Kora::XML::Sax
