// The display emphasis manager: clients, each under a client id, that decide which displayed
// objects are stressed and which are faded. A client is a transient object of the object manager
// (never filed); the manager holds the registered clients of the process by id and forgets a client
// when it is deleted. The display settings say which emphasis the user asked for.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora::Display {

extern OM::ClassIdentifier EmphasisClientClassId;

class EmphasisClient : public OM::MethodicObject {
 public:
  EmphasisClient(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  ~EmphasisClient() override;

  // Set-up of a new client: its id, the manager's algorithm for it and whether it starts active.
  void InitNewEmphasisClient(int client_id, int algorithm, bool active);
  // The flag the manager reads once a client is initialised: the client takes part in the next
  // emphasis update (false until set).
  void SetTakesPartInUpdate(bool on) { takes_part_in_update_ = on; }
  bool TakesPartInUpdate() const { return takes_part_in_update_; }
  // Another client whose emphasis suppresses this one's; the ids in the order first set on.
  void SetSuppressingClient(int client_id, bool on);
  const std::vector<int>& AskSuppressingClients() const { return suppressing_; }
  void SetHonorSeeThruDeEmphasizedObjects(bool on) { honor_see_thru_ = on; }
  bool AskHonorSeeThruDeEmphasizedObjects() const { return honor_see_thru_; }

  int AskClientId() const { return client_id_; }
  int AskAlgorithm() const { return algorithm_; }
  void SetActive(bool active) { active_ = active; }
  bool IsActive() const { return active_; }
  // Asks the manager to show the client's emphasis again (counted).
  void Update();
  int AskUpdateCount() const { return updates_; }

  // ---- Queries the manager asks a client (the base answers "nothing to do")
  // Whether the operation under way changes what the client shows.
  virtual bool MonitorOperation(int operation);
  // Whether the user's display settings ask for the client's emphasis at all.
  virtual bool IsEmphasisRequested() const;
  virtual void OnUpdate() {}
  // Whether the object's display changes: `emphasised` is the state the object is drawn in,
  // `faded` the state the client's decision asks for.
  virtual bool IsDisplayChangeNeeded(tag_t object, int entity_type, bool emphasised, int entity_subtype,
                                     bool faded) const;
  // The rank of the client among clients that decide the same object (lower first).
  virtual int AskDecisionRank() const;

 private:
  int client_id_ = 0;
  int algorithm_ = 0;
  bool active_ = false;
  bool takes_part_in_update_ = false;
  bool honor_see_thru_ = false;
  std::vector<int> suppressing_;
  int updates_ = 0;
};

class EmphasisManager {
 public:
  // The registered client of the id; null when none.
  static EmphasisClient* GetClient(int client_id);
  // Registers the client under its id (a client registered before under that id is replaced).
  static void RegisterClient(EmphasisClient* client);
  static void UnregisterClient(EmphasisClient* client);
};

// The user's display settings of emphasis (process-wide; off at load).
class Emphasis {
 public:
  static bool GetProductInterfaceEmphasis();
  static void SetProductInterfaceEmphasis(bool on);
  // Whether the work part is stressed and the rest of the assembly faded.
  static bool GetWorkPartEmphasis();
  static void SetWorkPartEmphasis(bool on);
};

}  // namespace Kora::Display
