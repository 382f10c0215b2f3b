// The kernel session of the library: the process-wide session object with its listeners and
// clients, the scope guard that switches the kernel error handler off, the host's stop of the
// session and the multi-processing state recorded at start.
#pragma once

#include <brakka_export.h>

#include <set>
#include <vector>

namespace Kora {
class FEATURE_RECORD;
}

namespace Kora::System::Gemkor {

class ISessionListener;
class IGemkorClient;

// The process-wide session: listeners hear of session events, clients report the kernel bodies
// they hold (for the leak check). Both lists hold non-owning pointers, each at most once, in
// order of registration.
class BRAKKA_EXPORT Session {
 public:
  Session();
  Session(const Session& other);
  Session(Session&& other) noexcept;
  Session& operator=(const Session& other);
  Session& operator=(Session&& other) noexcept;
  ~Session();

  // The singleton, made on first use and never destroyed.
  static Session& GetSession();

  void AddListener(ISessionListener* listener);
  void RemoveListener(ISessionListener* listener);
  void AddClient(IGemkorClient* client);
  void RemoveClient(IGemkorClient* client);

  void NotifyStart();
  void NotifyStop();
  void NotifyOnBodyTransformed(int body, int transform, Kora::FEATURE_RECORD* feature);
  void NotifyOnRemoveParameters(int body);

  // The leak check: every kernel body that neither a host object nor a client holds is a leak,
  // reported as a failed assertion with the count.
  void CheckWorld() const;

  const std::vector<ISessionListener*>& Listeners() const { return listeners_; }
  const std::vector<IGemkorClient*>& Clients() const { return clients_; }

 private:
  std::vector<ISessionListener*> listeners_;
  std::vector<IGemkorClient*> clients_;
};

// Hears of session events. Registers itself with the session when made and removes itself when
// destroyed; a copy is not registered.
class BRAKKA_EXPORT ISessionListener {
 public:
  ISessionListener();
  ISessionListener(const ISessionListener& other);
  ISessionListener& operator=(const ISessionListener& other) = default;
  virtual ~ISessionListener();
  virtual void OnGemkorStart() = 0;
  virtual void OnGemkorStop() = 0;
  virtual void OnBodyTransformed(int body, int transform, Kora::FEATURE_RECORD* feature);
  virtual void OnRemoveParameters(int body);
};

// Holds kernel bodies outside the object manager. Registers itself with the session when made
// and removes itself when destroyed; a copy is not registered.
class BRAKKA_EXPORT IGemkorClient {
 public:
  IGemkorClient();
  IGemkorClient(const IGemkorClient& other);
  IGemkorClient& operator=(const IGemkorClient& other) = default;
  virtual ~IGemkorClient();
  // Adds the kernel tags of the bodies the client holds.
  virtual void GetUsedBodies(std::set<int>& bodies) const;
};

// Switches the kernel error handler off for its scope, so kernel failures come back as codes;
// switches it on again only if it was on.
class BRAKKA_EXPORT DisableErrorHandler {
 public:
  DisableErrorHandler();
  virtual ~DisableErrorHandler();
  DisableErrorHandler(const DisableErrorHandler&) = delete;
  DisableErrorHandler& operator=(const DisableErrorHandler&) = delete;

 private:
  bool m_wasEnabled;
};

}  // namespace Kora::System::Gemkor

// Stops the kernel session (the host's shut-down): qxstop, qxerr on its status, then the world
// record's journal flag is cleared. Tells no listener.
BRAKKA_EXTERN_C void sys61();
// Stops both kernels; the status is the kernel stop's failure code, or the facet kernel's when
// the kernel stopped cleanly. Deletes a journal asked for through QKII_GEMKOR_JOURNAL.
BRAKKA_EXTERN_C void qxstop(int* status);

// The multi-processing state recorded at the last start (0, false, 0 before any start).
BRAKKA_EXTERN_C int SYS_ask_gemkor_processors();
BRAKKA_EXTERN_C bool SYS_ask_gemkor_smp();
BRAKKA_EXTERN_C int SYS_ask_gemkor_threads();
