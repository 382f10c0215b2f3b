// The messages of the export adapter libraries: the singleton whose callbacks the adapters call
// during a document write, routing them to the system log and the listing window.
#pragma once

#include <brakka_export.h>
#include <lcxml/lcxml_export.h>

namespace Kora::Part {

class BRAKKA_EXPORT AdapterMessageHandler {
 public:
  // The singleton, made on the first call (null when it cannot be made).
  static AdapterMessageHandler* GetInstance();
  // Deletes the singleton; the next GetInstance makes a fresh one.
  static void DeleteIntance();

  bool IsErrorMessageReceived() const { return m_errorReceived; }
  void SetErrorMessageReceived(bool received) { m_errorReceived = received; }

  // Each writes the four callbacks (log, information, warning, error) into the first four
  // entries of the structure and sets whether information and warnings are shown.
  void SetMessageHandlersFor3MF(Lcxml::ConfigurationOptions3MF* options, bool show);
  void SetMessageHandlersForIfc(Lcxml::ConfigurationOptionsIfc* options, bool show);
  void SetMessageHandlersForWavefrontObj(Lcxml::ConfigurationOptionsWavefrontObj* options, bool show);


 private:
  AdapterMessageHandler() = default;
  bool m_showMessages = true;
  bool m_errorReceived = false;
  template <typename Options>
  void Install(Options* options, bool show);
  static void LogMessage(const char* text);
  static void InformationMessage(const char* text);
  static void WarningMessage(const char* text);
  static void ErrorMessage(const char* text);
};

}  // namespace Kora::Part
