// The display emphasis manager's clients and the display settings of emphasis.
#include <kora/display_emphasis.h>

#include <algorithm>
#include <map>

namespace Kora::Display {

OM::ClassIdentifier EmphasisClientClassId = 0;

namespace {

std::map<int, EmphasisClient*>& Clients() {
  static std::map<int, EmphasisClient*> clients;
  return clients;
}

bool g_product_interface_emphasis = false;
bool g_work_part_emphasis = false;

OM::ClassRegistration ClientRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::Display::EmphasisClient";
  r.class_id = &EmphasisClientClassId;
  r.class_number = 0x80000010;
  r.flags = OM_CLASS_FLAG_ABSTRACT | OM_CLASS_FLAG_TRANSIENT;
  r.superclass = "Kora::OM::MethodicObject";
  r.schema_module = "Kora::Display::EmphasisClient";
  return r;
}

OM::ClassRegistrant g_client_registrant(ClientRegistration());

}  // namespace

EmphasisClient::~EmphasisClient() { EmphasisManager::UnregisterClient(this); }

void EmphasisClient::InitNewEmphasisClient(int client_id, int algorithm, bool active) {
  client_id_ = client_id;
  algorithm_ = algorithm;
  active_ = active;
}

void EmphasisClient::SetSuppressingClient(int client_id, bool on) {
  auto it = std::find(suppressing_.begin(), suppressing_.end(), client_id);
  if (on && it == suppressing_.end()) suppressing_.push_back(client_id);
  if (!on && it != suppressing_.end()) suppressing_.erase(it);
}

void EmphasisClient::Update() {
  ++updates_;
  OnUpdate();
}

bool EmphasisClient::MonitorOperation(int) { return false; }
bool EmphasisClient::IsEmphasisRequested() const { return false; }
bool EmphasisClient::IsDisplayChangeNeeded(tag_t, int, bool, int, bool) const { return false; }
int EmphasisClient::AskDecisionRank() const { return 0; }

EmphasisClient* EmphasisManager::GetClient(int client_id) {
  auto it = Clients().find(client_id);
  return it != Clients().end() ? it->second : nullptr;
}

void EmphasisManager::RegisterClient(EmphasisClient* client) {
  if (client != nullptr) Clients()[client->AskClientId()] = client;
}

void EmphasisManager::UnregisterClient(EmphasisClient* client) {
  for (auto it = Clients().begin(); it != Clients().end();) {
    it = it->second == client ? Clients().erase(it) : std::next(it);
  }
}

bool Emphasis::GetProductInterfaceEmphasis() { return g_product_interface_emphasis; }
void Emphasis::SetProductInterfaceEmphasis(bool on) { g_product_interface_emphasis = on; }
bool Emphasis::GetWorkPartEmphasis() { return g_work_part_emphasis; }
void Emphasis::SetWorkPartEmphasis(bool on) { g_work_part_emphasis = on; }

}  // namespace Kora::Display
