// The host automation class "QVOpen.Preferences.SessionVisualizationEmphasis": the session's
// emphasis settings (the display library's, kora/display_emphasis.h) as properties, through its
// journalled interface (each call recorded on the implicit object) or its unjournalled one.
#pragma once

#include <kora/jam.h>

namespace Kora {

class Preferences_SessionVisualizationEmphasis_Interface : public JAM::IJAInterface {
 public:
  virtual int GetWorkPartEmphasis(bool* on) = 0;
  virtual int SetWorkPartEmphasis(bool on) = 0;
  virtual int GetProductInterfaceEmphasis(bool* on) = 0;
  virtual int SetProductInterfaceEmphasis(bool on) = 0;
};
constexpr const char* kSessionVisualizationEmphasisClass = "QVOpen.Preferences.SessionVisualizationEmphasis";
constexpr unsigned int SESSION_VISUALIZATION_EMPHASIS_INTERFACE_CODE = 0x3E1A7C55;

}  // namespace Kora
