// Commands and inputs: their classes, the argument map keyed by title ignoring case, the
// argument check, and the execution of a command with its transaction, undo mark, hooks, error
// handling and model update.
#include <kora/dm_transaction.h>
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/mach.h>
#include <kora/rdebug.h>
#include <kora/str.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <vuvorov_commands.h>

#include <memory>
#include <string>

#include "builders/builder_anatomy.h"

namespace Kora {

bool AttrDescCompare::operator()(const Attr::Desc& a, const Attr::Desc& b) const {
  return STR_compare_i(a.GetTitle().c_str(), b.GetTitle().c_str()) < 0;
}

}  // namespace Kora

namespace Kora::Vuvorov {

OM::ClassIdentifier InputClassId = 0;
OM::ClassIdentifier& Input::ThisClassId = InputClassId;
OM::ClassIdentifier CommandClassId = 0;
OM::ClassIdentifier& Command::ThisClassId = CommandClassId;
OM::AttributeId Input::m_subjectsAttId, Input::m_targetsAttId, Input::m_argumentsAttId,
    Input::om_non_undoable_attsAttId;

namespace {

const char* const kTaggedClass = "Kora::OM::TaggedObject";

// The input's arguments live outside undo, in the object's non-undoable holder, which the input
// has from its construction.
void* ArgumentsInHolder(OM::Object* object) {
  return &static_cast<Input*>(object)->GetNonUndoableAttributes()->m_arguments;
}

const OM::AttributeDescriptor kInputAttributes[] = {
    {&InputClassId, &Input::m_subjectsAttId, "m_subjects", nullptr, &kTaggedClass, anatomy::kFirstAttribute + 0,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE,
     anatomy::FlagsOf(OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, anatomy::kTwoWaySubobject), 0,
     OM::AccessMember<&Input::m_subjects>},
    {&InputClassId, &Input::m_targetsAttId, "m_targets", nullptr, &kTaggedClass, anatomy::kFirstAttribute + 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE,
     anatomy::FlagsOf(OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, anatomy::kTwoWaySubobject), 0,
     OM::AccessMember<&Input::m_targets>},
    {&InputClassId, &Input::m_argumentsAttId, "m_arguments", nullptr, nullptr, anatomy::kFirstAttribute + 2,
     OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE, anatomy::FlagsOf(OM_ATT_NON_UNDOABLE, OM_ELEMENTS_ONE), 0,
     ArgumentsInHolder},
    {&InputClassId, &Input::om_non_undoable_attsAttId, "om_non_undoable_atts", nullptr, nullptr,
     OM::kNonUndoableHolderBlock + 4, OM_ATT_POINTER, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0,
     OM::AccessMember<&Input::om_non_undoable_atts>},
};

constexpr OM::CreateCallback CreateCommandCallback = anatomy::CreateCallback<Command>;

// Inputs and commands had attributes removed: their next free numbers are past their numbered
// attributes (the input's holder lies in a block of its own).
// An input belongs to the command module: it is made for a command and never on its own.
OM::ClassRegistration InputRegistration() {
  OM::ClassRegistration r = anatomy::Registration("Kora::Vuvorov::Input", &InputClassId, kTaggedClass, 4,
                                                  kInputAttributes, OM::Object::CustomConstructObjectFunction<Input>,
                                                  OM::Object::SizeOfObjectFunction<Input>, 4);
  r.schema_module = "Kora::Vuvorov::Command";
  return r;
}
anatomy::RegistrantHolder g_input(InputRegistration());
// A command is an object of a subclass: the class has no size of its own, yet is not abstract.
OM::ClassRegistration CommandRegistration() {
  OM::ClassRegistration r = anatomy::Registration("Kora::Vuvorov::Command", &CommandClassId, kTaggedClass, 0, nullptr,
                                                  CreateCommandCallback, nullptr, 3);
  r.flags &= ~OM_CLASS_FLAG_ABSTRACT;
  return r;
}
anatomy::RegistrantHolder g_command(CommandRegistration());

template <class T>
void Append(OM::PointerVla* array, T* value) {
  const int at = array->Length();
  array->SetLength(at + 1);
  array->SetValue(at, value);
}

void SetElement(OM::PointerVla* array, int index, OM::Object* value) {
  if (index > array->Length()) OM::ThrowIndexOutOfRange(index, 0, array->Length());
  if (index == array->Length()) array->SetLength(index + 1);
  array->SetValue(index, value);
}

std::vector<OM::TaggedObject*> Elements(const OM::PointerVla& array) {
  std::vector<OM::TaggedObject*> out;
  for (int i = 0; i < array.Length(); ++i) out.push_back(dynamic_cast<OM::TaggedObject*>(array.Get(i)));
  return out;
}

void Store(OM::PointerVla* array, const std::vector<OM::TaggedObject*>& objects) {
  array->SetLength(static_cast<int>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) array->SetValue(static_cast<int>(i), objects[i]);
}

// The messages of the argument check, localised once per process.
const UString& ArgumentMessage(bool unknown) {
  static const UString unknown_text = System::L10N::Localize(
      "Gateway_Command", "GatewayCommandValidateArgumentUnknown", "Unknown command argument %U",
      "While validating arguments during command execution.");
  static const UString missing_text = System::L10N::Localize(
      "Gateway_Command", "GatewayCommandValidateArgumentMissing", "Missing command argument %U",
      "While validating arguments during command execution.");
  return unknown ? unknown_text : missing_text;
}

std::string WithTitle(const UString& message, const UString& title) {
  std::string text = message.str();
  const size_t at = text.find("%U");
  if (at != std::string::npos) text.replace(at, 2, title.str());
  return text;
}

void Trace(const char* what, const std::string& name) {
  if (RDEBUG_ask_flag("Command_Timing", 1) != 0) ERROR_lprintf("%s %s\n", what, name.c_str());
}

}  // namespace

// ---- Interface operations no class overrides ----------------------------------------------------------

#define ABSTRACT_OPERATION(Interface, method) \
  anatomy::RaiseAbstractMethod(#Interface "::" #method, this, GetBaseOMObject())

std::vector<OM::TaggedObject*> IInput::GetSubjects() const { ABSTRACT_OPERATION(IInput, GetSubjects); }
std::vector<OM::TaggedObject*> IInput::GetTargets() const { ABSTRACT_OPERATION(IInput, GetTargets); }
void IInput::SetSubjects(const std::vector<OM::TaggedObject*>&) { ABSTRACT_OPERATION(IInput, SetSubjects); }
void IInput::SetTargets(const std::vector<OM::TaggedObject*>&) { ABSTRACT_OPERATION(IInput, SetTargets); }
void IInput::AddArgument(const Attr::Desc&, const Attr::Attr&) const { ABSTRACT_OPERATION(IInput, AddArgument); }
ArgumentMap IInput::GetArguments() const { ABSTRACT_OPERATION(IInput, GetArguments); }
void IInput::Clear() { ABSTRACT_OPERATION(IInput, Clear); }
IInput* ICommand::CreateInput() { ABSTRACT_OPERATION(ICommand, CreateInput); }
bool ICommand::CanUndo() const { ABSTRACT_OPERATION(ICommand, CanUndo); }
bool ICommand::IsAvailable(IInput*) const { ABSTRACT_OPERATION(ICommand, IsAvailable); }
bool ICommand::CanExecute(IInput*) const { ABSTRACT_OPERATION(ICommand, CanExecute); }
bool ICommand::Execute(IInput*) { ABSTRACT_OPERATION(ICommand, Execute); }

#undef ABSTRACT_OPERATION

// ---- Input -----------------------------------------------------------------------------------------

Input::Input(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {
  // The holder comes with an empty map rather than an empty pointer: an input that undo makes
  // again never runs InitCreate, yet its arguments must still be kept and read.
  // The holder is the object's only once its map is made: a failure in between frees it.
  auto holder = std::make_unique<Input_NU>();
  holder->m_arguments = Memory::MakeShared<ArgumentMap>();
  om_non_undoable_atts = holder.release();
}

Input::~Input() {
  delete om_non_undoable_atts;
  om_non_undoable_atts = nullptr;
}

void Input::InitCreate(OM::TaggedObject* owner) {
  init_object(owner);
  SetArgumentsPtr(Memory::MakeShared<ArgumentMap>());
}

void* Input::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::string(name) == "Kora::Vuvorov::IInput") return static_cast<IInput*>(this);
  return OM::TaggedObject::GetInterfaceByName(name);
}

void* Input::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(IInput)) return static_cast<IInput*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

void Input::implement_disconnect() { Cleanup(); }

void Input::cascade_disconnect() {
  implement_disconnect();
  OM::TaggedObject::cascade_disconnect();
}

OM::TaggedObject* Input::GetSubjectByIndex(int index) const {
  return dynamic_cast<OM::TaggedObject*>(m_subjects.Get(index));
}

OM::TaggedObject* Input::GetTargetByIndex(int index) const {
  return dynamic_cast<OM::TaggedObject*>(m_targets.Get(index));
}

std::vector<OM::TaggedObject*> Input::GetSubjects() const { return Elements(m_subjects); }
std::vector<OM::TaggedObject*> Input::GetTargets() const { return Elements(m_targets); }
void Input::SetSubjects(const std::vector<OM::TaggedObject*>& subjects) { Store(&m_subjects, subjects); }
void Input::SetTargets(const std::vector<OM::TaggedObject*>& targets) { Store(&m_targets, targets); }
void Input::SetSubjectByIndex(int index, OM::TaggedObject* subject) { SetElement(&m_subjects, index, subject); }
void Input::SetTargetByIndex(int index, OM::TaggedObject* target) { SetElement(&m_targets, index, target); }
void Input::SetSubjectCount(int count) { m_subjects.SetLength(count); }
void Input::SetTargetCount(int count) { m_targets.SetLength(count); }

Memory::SharedPtr<ArgumentMap> Input::GetArgumentsPtr() const { return om_non_undoable_atts->m_arguments; }

void Input::SetArgumentsPtr(Memory::SharedPtr<ArgumentMap> arguments) {
  om_non_undoable_atts->m_arguments = std::move(arguments);
}

void Input::CheckArguments() const {
  if (MACH__checking_level > 0 && GetArgumentsPtr() == nullptr) {
    ERROR_assertion_failed(__FILE__, __LINE__,
                           "Invariant violation (this->GetArgumentsPtr() != nullptr): ");
  }
}

void Input::AddArgument(const Attr::Desc& desc, const Attr::Attr& value) const {
  Memory::SharedPtr<ArgumentMap> arguments = GetArgumentsPtr();
  if (arguments == nullptr) return;
  (*arguments)[desc] = value;
}

ArgumentMap Input::GetArguments() const {
  CheckArguments();
  Memory::SharedPtr<ArgumentMap> arguments = GetArgumentsPtr();
  return arguments != nullptr ? *arguments : ArgumentMap();
}

void Input::Cleanup() {
  CheckArguments();
  if (Memory::SharedPtr<ArgumentMap> arguments = GetArgumentsPtr()) arguments->clear();
}

void Input::Clear() {
  SetSubjects({});
  SetTargets({});
  Cleanup();
}

Input* InputFactory::Create(OM::TaggedObject* owner) {
  auto* input = static_cast<Input*>(OM::ObjectFactory::CreateObject(InputClassId, 1, nullptr));
  input->InitCreate(owner);
  return input;
}

// ---- Command ---------------------------------------------------------------------------------------

void* Command::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::string(name) == "Kora::Vuvorov::ICommand") return static_cast<ICommand*>(this);
  return OM::TaggedObject::GetInterfaceByName(name);
}

void* Command::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(ICommand)) return static_cast<ICommand*>(this);
  return OM::TaggedObject::GetInterfaceByTypeInfo(type);
}

IInput* Command::CreateInput() {
  Input* input = InputFactory::Create(this);
  return input != nullptr ? static_cast<IInput*>(input) : nullptr;
}

bool Command::DoExecute(IInput*) { anatomy::RaiseAbstractMethod("Command::DoExecute", this, this); }

void Command::ValidateArguments(IInput* input) const { ImplementValidateArguments(input); }

void Command::ImplementValidateArguments(IInput* input) const {
  if (input == nullptr) return;
  const Attr::DescVector required = const_cast<Command*>(this)->GetRequiredArguments();
  const ArgumentMap arguments = input->GetArguments();
  // Given and required arguments are matched by one rule, the map's: titles ignoring case.
  const AttrDescCompare less;
  auto same = [&less](const Attr::Desc& a, const Attr::Desc& b) { return !less(a, b) && !less(b, a); };
  for (const auto& [desc, value] : arguments) {
    bool known = false;
    for (const Attr::Desc& r : required) known = known || same(desc, r);
    if (!known) {
      ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_UNKNOWN_ARGUMENT, "%s",
                  WithTitle(ArgumentMessage(true), desc.GetTitle()).c_str());
    }
  }
  for (const Attr::Desc& r : required) {
    if (arguments.find(r) == arguments.end()) {
      ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_MISSING_ARGUMENT, "%s",
                  WithTitle(ArgumentMessage(false), r.GetTitle()).c_str());
    }
  }
}

bool Command::Execute(IInput* input) {
  const char* class_name = OM_ask_class_name(askClassId());
  const std::string name = class_name != nullptr ? class_name : "";
  DataManagement::Transaction transaction(name.c_str());
  Trace("Starting command:", name);
  int mark = 0;
  if (CanUndo()) {
    int status = 0;
    mark = UNDO_QK_set_mark(UNDO_QK_visible, name.c_str(), &status);
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "%s", name.c_str());
  }
  bool result = false;
  std::unique_ptr<Error::Exception> kept;
  try {
    ValidateArguments(input);
    result = CheckPreconditions(input, true) && PreExecute(input) && DoExecute(input) && PostExecute(input);
  } catch (const std::exception& caught) {
    const auto* host = dynamic_cast<const Error::Exception*>(&caught);
    std::unique_ptr<Error::Exception> error =
        host != nullptr ? host->Clone() : std::make_unique<Error::Severe>(Error::Severe::Convert(caught));
    error->AddSourcePlace(__FILE__, __LINE__);
    if (HandleError(error->askCode())) {
      // A handled error ends the command as failed: its steps did not all run.
      result = false;
    } else {
      if (CanUndo() && mark != 0) UNDO_QK_undo_to_mark(mark, name.c_str());
      kept = std::move(error);
    }
  }
  if (CanUndo()) {
    if (mark != 0) UNDO_QK_delete_mark(mark, name.c_str());
  } else {
    UNDO_QK_reset_mark_list(name.c_str());
  }
  UPDATE_do_update();
  Trace("Finishing command:", name);
  if (kept) kept->Rethrow();
  return result;
}

}  // namespace Kora::Vuvorov
