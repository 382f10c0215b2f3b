// The command and input framework: a command performs one operation on an input that carries
// subjects, targets and named arguments. Executing a command opens a data-management transaction
// and an undo mark, checks the input's arguments against those the command requires, runs its
// precondition, pre-step, main step and post-step, lets it decide on errors and updates the model.
// A concrete command derives from Kora::Vuvorov::Command and overrides DoExecute and, as it needs,
// the other hooks.
#pragma once

#include <brakka_export.h>
#include <kora/attr.h>
#include <kora/om.h>
#include <kora/om_non_undoable.h>
#include <kora/sm.h>

#include <map>
#include <typeinfo>
#include <vector>

constexpr int VUVOROV_ERR_MISSING_ARGUMENT = 641284;  // "Missing command argument %U"
constexpr int VUVOROV_ERR_UNKNOWN_ARGUMENT = 641285;  // "Unknown command argument %U"

namespace Kora {

// Arguments are keyed by title, ignoring case: two titles that differ only in case are one key.
struct BRAKKA_EXPORT AttrDescCompare {
  bool operator()(const Attr::Desc& a, const Attr::Desc& b) const;
};

}  // namespace Kora

namespace Kora::Vuvorov {

using ArgumentMap = std::map<Attr::Desc, Attr::Attr, AttrDescCompare>;

// The object-manager interfaces of inputs and commands. An operation a class does not override
// raises 580203 naming the interface sub-object and the class of its object.
class BRAKKA_EXPORT IInput : public OM::IBaseOMInterface {
 public:
  ~IInput() override = default;
  virtual std::vector<OM::TaggedObject*> GetSubjects() const;
  virtual std::vector<OM::TaggedObject*> GetTargets() const;
  virtual void SetSubjects(const std::vector<OM::TaggedObject*>& subjects);
  virtual void SetTargets(const std::vector<OM::TaggedObject*>& targets);
  // A second value for the same title (ignoring case) replaces the first.
  virtual void AddArgument(const Attr::Desc& desc, const Attr::Attr& value) const;
  virtual ArgumentMap GetArguments() const;
  virtual void Clear();
};

class BRAKKA_EXPORT ICommand : public OM::IBaseOMInterface {
 public:
  ~ICommand() override = default;
  virtual IInput* CreateInput();
  virtual bool CanUndo() const;
  virtual bool IsAvailable(IInput* input) const;
  virtual bool CanExecute(IInput* input) const;
  virtual bool Execute(IInput* input);
};

// What an input keeps outside undo: its argument map. The map is shared so that an argument
// list handed out stays valid while the input changes.
class BRAKKA_EXPORT Input_NU : public OM::NonUndoableAttributesBase {
 public:
  Memory::SharedPtr<ArgumentMap> m_arguments;
};

class BRAKKA_EXPORT Input : public OM::TaggedObject, public IInput {
 public:
  static OM::ClassIdentifier& ThisClassId;
  Input(OM::ClassIdentifier class_id, void* argument);
  ~Input() override;
  void InitCreate(OM::TaggedObject* owner);

  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  void cascade_disconnect() override;

  std::vector<OM::TaggedObject*> GetSubjects() const override;
  std::vector<OM::TaggedObject*> GetTargets() const override;
  void SetSubjects(const std::vector<OM::TaggedObject*>& subjects) override;
  void SetTargets(const std::vector<OM::TaggedObject*>& targets) override;
  void AddArgument(const Attr::Desc& desc, const Attr::Attr& value) const override;
  ArgumentMap GetArguments() const override;
  void Clear() override;

  // One element (an index equal to the count grows the array by one); the count.
  void SetSubjectByIndex(int index, OM::TaggedObject* subject);
  void SetTargetByIndex(int index, OM::TaggedObject* target);
  void SetSubjectCount(int count);
  void SetTargetCount(int count);
  int GetSubjectCount() const { return m_subjects.Length(); }
  int GetTargetCount() const { return m_targets.Length(); }
  // The element at an index below the count, else the object manager's index error.
  OM::TaggedObject* GetSubjectByIndex(int index) const;
  OM::TaggedObject* GetTargetByIndex(int index) const;

  Input_NU* GetNonUndoableAttributes() const { return om_non_undoable_atts; }

  OM::PointerVla m_subjects;
  OM::PointerVla m_targets;
  Input_NU* om_non_undoable_atts = nullptr;
  static OM::AttributeId m_subjectsAttId, m_targetsAttId, m_argumentsAttId, om_non_undoable_attsAttId;

 private:
  Memory::SharedPtr<ArgumentMap> GetArgumentsPtr() const;
  void SetArgumentsPtr(Memory::SharedPtr<ArgumentMap> arguments);
  void CheckArguments() const;
  void Cleanup();
  void implement_disconnect();
};
BRAKKA_EXPORT extern OM::ClassIdentifier InputClassId;

class BRAKKA_EXPORT Command : public OM::TaggedObject, public ICommand {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using OM::TaggedObject::TaggedObject;

  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;

  IInput* CreateInput() override;
  bool CanUndo() const override { return true; }
  bool IsAvailable(IInput*) const override { return true; }
  bool CanExecute(IInput* input) const override { return IsAvailable(input); }
  // Transaction, undo mark, argument check, the hooks in order, error handling, update.
  bool Execute(IInput* input) override;

  virtual bool CheckPreconditions(IInput*, bool) { return true; }
  // No default: raises 580203 naming the object and its class.
  virtual bool DoExecute(IInput* input);
  virtual Attr::DescVector GetRequiredArguments() { return {}; }
  // Every argument must be required and every required argument given (titles ignoring case):
  // 641285 for the first unknown one, else 641284 for the first missing one.
  virtual void ValidateArguments(IInput* input) const;
  virtual bool PreExecute(IInput*) { return true; }
  virtual bool PostExecute(IInput*) { return true; }
  // True: the error is handled (not seen by the caller, Execute answers false).
  virtual bool HandleError(int) { return false; }

 protected:
  void ImplementValidateArguments(IInput* input) const;
};
BRAKKA_EXPORT extern OM::ClassIdentifier CommandClassId;

struct BRAKKA_EXPORT InputFactory {
  static Input* Create(OM::TaggedObject* owner);
};

}  // namespace Kora::Vuvorov
