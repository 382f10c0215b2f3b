// The adapter message callbacks: the log always, information and warnings in the listing window
// when shown, errors always, noting that one arrived.
#include <export_adapter_messages.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/listwin.h>
#include <kora/syslog.h>

#include <memory>
#include <new>
#include <string>

namespace Kora::Part {
namespace {

std::unique_ptr<AdapterMessageHandler>& Instance() {
  static std::unique_ptr<AdapterMessageHandler> instance;
  return instance;
}

// The localised format with the message in place of its "%s". The message is never used as a
// format, so a "%" in an adapter's text is written as it is.
void WriteLocalised(const char* key, const char* default_format, const char* text) {
  std::string line = System::L10N::Localize("adapter_message_handler", key, default_format, "File->Import/Export->3MF").str();
  const size_t at = line.find("%s");
  if (at != std::string::npos) line.replace(at, 2, text);
  LISTING_WINDOW_write_line(line.c_str());
}

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

AdapterMessageHandler* AdapterMessageHandler::GetInstance() {
  if (!Instance()) Instance().reset(new (std::nothrow) AdapterMessageHandler());
  return Instance().get();
}

void AdapterMessageHandler::DeleteIntance() { Instance().reset(); }

template <typename Options>
void AdapterMessageHandler::Install(Options* options, bool show) {
  m_showMessages = show;
  if (options == nullptr) return;
  options->m_log = LogMessage;
  options->m_information = InformationMessage;
  options->m_warning = WarningMessage;
  options->m_error = ErrorMessage;
}

void AdapterMessageHandler::SetMessageHandlersFor3MF(Lcxml::ConfigurationOptions3MF* options, bool show) {
  Install(options, show);
}
void AdapterMessageHandler::SetMessageHandlersForIfc(Lcxml::ConfigurationOptionsIfc* options, bool show) {
  Install(options, show);
}
void AdapterMessageHandler::SetMessageHandlersForWavefrontObj(Lcxml::ConfigurationOptionsWavefrontObj* options,
                                                              bool show) {
  Install(options, show);
}

void AdapterMessageHandler::LogMessage(const char* text) { ERROR_lprintf("%s\n", text ? text : ""); }

void AdapterMessageHandler::InformationMessage(const char* text) {
  const AdapterMessageHandler* handler = Instance().get();
  // Once an error has arrived, information would only bury it.
  if (handler == nullptr || !handler->m_showMessages || handler->m_errorReceived || Empty(text)) return;
  if (!LISTING_WINDOW_is_open()) LISTING_WINDOW_open();
  WriteLocalised("AdaptorInfoMessage", "%s", text);
}

void AdapterMessageHandler::WarningMessage(const char* text) {
  const AdapterMessageHandler* handler = Instance().get();
  if (handler == nullptr || !handler->m_showMessages || Empty(text)) return;
  if (!LISTING_WINDOW_is_open()) LISTING_WINDOW_open();
  base_ListWin_OutputSep(0);
  WriteLocalised("AdaptorWarningMessage", "Warning: %s", text);
}

void AdapterMessageHandler::ErrorMessage(const char* text) {
  AdapterMessageHandler* handler = Instance().get();
  if (handler == nullptr || Empty(text)) return;
  handler->m_errorReceived = true;
  if (!LISTING_WINDOW_is_open()) LISTING_WINDOW_open();
  base_ListWin_OutputSep(0);
  WriteLocalised("AdaptorErrorMessage", "Error: %s", text);
}

}  // namespace Kora::Part
