// Commands and inputs: the order of the hooks with the transaction, undo mark and update around
// them, a failed precondition, the argument check (titles ignoring case, one rule for both
// checks), handled and declined errors, commands that cannot be undone, the abstract main step,
// and the subjects, targets and arguments of an input.
#include <kora/attr.h>
#include <kora/dm_transaction.h>
#include <kora/om_non_undoable.h>
#include <kora/part_attribute.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <vuvorov_commands.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;
using Kora::Vuvorov::IInput;

// A command that records its hooks and answers as told.
class RecordingCommand : public Kora::Vuvorov::Command {
 public:
  using Kora::Vuvorov::Command::Command;
  bool CanUndo() const override { return can_undo; }
  bool CheckPreconditions(IInput*, bool) override { return Note("CheckPreconditions", preconditions); }
  bool PreExecute(IInput*) override { return Note("PreExecute", true); }
  bool DoExecute(IInput*) override {
    open_transactions = Kora::DataManagement::Transaction::OpenNames();
    mark_name = UNDO_QK_ask_mark_name(UNDO_QK_ask_last_mark()) ? UNDO_QK_ask_mark_name(UNDO_QK_ask_last_mark()) : "";
    if (change_holder != NULL_TAG) {
      Kora::Attr::SetUserAttribute(change_holder, Desc("Done", Kora::Attr::Integer), Attr::MakeInteger(1));
    }
    if (fail_code != 0) ERROR_raise(__FILE__, __LINE__, fail_code, "main step failed");
    return Note("DoExecute", true);
  }
  bool PostExecute(IInput*) override { return Note("PostExecute", true); }
  Kora::Attr::DescVector GetRequiredArguments() override { return required; }
  bool HandleError(int code) override {
    handled.push_back(code);
    return accept_errors;
  }
  bool Note(const char* hook, bool answer) {
    hooks.push_back(hook);
    return answer;
  }

  bool can_undo = true;
  bool preconditions = true;
  bool accept_errors = false;
  int fail_code = 0;
  tag_t change_holder = NULL_TAG;
  Kora::Attr::DescVector required;
  std::vector<std::string> hooks;
  std::vector<int> handled;
  std::vector<std::string> open_transactions;
  std::string mark_name;
};
Kora::OM::ClassIdentifier RecordingCommandClassId = 0;
Kora::OM::ClassRegistrant g_recording(Kora::OM::SchemaClassRegistration(
    "BuildersTest", "BuildersTest::RecordingCommand", &RecordingCommandClassId, "Kora::Vuvorov::Command",
    OM_CLASS_FLAG_TRANSIENT, 0, nullptr, Kora::OM::Object::CustomConstructObjectFunction<RecordingCommand>,
    Kora::OM::Object::SizeOfObjectFunction<RecordingCommand>));

// A command that overrides nothing: commands are objects of subclasses only.
class BareCommand : public Kora::Vuvorov::Command {
 public:
  using Kora::Vuvorov::Command::Command;
};
Kora::OM::ClassIdentifier BareCommandClassId = 0;
Kora::OM::ClassRegistrant g_bare(Kora::OM::SchemaClassRegistration(
    "BuildersTest", "BuildersTest::BareCommand", &BareCommandClassId, "Kora::Vuvorov::Command", OM_CLASS_FLAG_TRANSIENT,
    0, nullptr, Kora::OM::Object::CustomConstructObjectFunction<BareCommand>,
    Kora::OM::Object::SizeOfObjectFunction<BareCommand>));

class Commands : public BuilderFixture {
 protected:
  RecordingCommand* NewCommand() { return static_cast<RecordingCommand*>(OM_create_object(RecordingCommandClassId)); }
  tag_t holder() const { return PART_ask_part_attribute(part_); }
};

TEST_F(Commands, HooksRunInOrderInsideATransactionAndAMark) {
  RecordingCommand* command = NewCommand();
  IInput* input = command->CreateInput();
  ASSERT_NE(input, nullptr);
  const int updates = UPDATE_ask_n_updates();
  const int marks = UNDO_QK_ask_mark_count();
  EXPECT_TRUE(command->Execute(input));
  EXPECT_EQ(command->hooks, (std::vector<std::string>{"CheckPreconditions", "PreExecute", "DoExecute", "PostExecute"}));
  EXPECT_EQ(command->open_transactions, std::vector<std::string>{"BuildersTest::RecordingCommand"});
  EXPECT_EQ(command->mark_name, "BuildersTest::RecordingCommand");
  EXPECT_TRUE(Kora::DataManagement::Transaction::OpenNames().empty());
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);  // the mark is released
  EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
  EXPECT_TRUE(command->CanExecute(input));
}

TEST_F(Commands, AFailedPreconditionStopsTheStepsButNotTheEnd) {
  RecordingCommand* command = NewCommand();
  command->preconditions = false;
  const int updates = UPDATE_ask_n_updates();
  const int marks = UNDO_QK_ask_mark_count();
  EXPECT_FALSE(command->Execute(command->CreateInput()));
  EXPECT_EQ(command->hooks, std::vector<std::string>{"CheckPreconditions"});
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
}

TEST_F(Commands, ArgumentsMustMatchTheRequiredOnesIgnoringCase) {
  struct Case {
    std::vector<const char*> required;
    std::vector<const char*> given;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{}, {}, 0, ""},
      {{}, {"Depth"}, VUVOROV_ERR_UNKNOWN_ARGUMENT, "Unknown command argument Depth"},
      {{"Depth"}, {}, VUVOROV_ERR_MISSING_ARGUMENT, "Missing command argument Depth"},
      {{"Depth"}, {"depth"}, 0, ""},  // one key for both checks
      {{"Depth", "Width"}, {"WIDTH", "Depth"}, 0, ""},
      {{"Depth"}, {"Depth", "Angle"}, VUVOROV_ERR_UNKNOWN_ARGUMENT, "Unknown command argument Angle"},
  };
  for (const Case& c : cases) {
    RecordingCommand* command = NewCommand();
    for (const char* title : c.required) command->required.emplace_back(title, Kora::Attr::Number);
    IInput* input = command->CreateInput();
    for (const char* title : c.given) input->AddArgument(Desc(title, Kora::Attr::Integer), Attr::MakeInteger(1));
    try {
      EXPECT_TRUE(command->Execute(input));
      EXPECT_EQ(c.code, 0);
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), c.code);
      EXPECT_EQ(e.askMessage(), c.message);
      EXPECT_EQ(command->handled, std::vector<int>{c.code});  // the command saw it first
      EXPECT_TRUE(command->hooks.empty());
    }
  }
}

TEST_F(Commands, AHandledErrorFailsTheCommandQuietly) {
  RecordingCommand* command = NewCommand();
  command->accept_errors = true;
  command->fail_code = 1234567;
  bool result = true;
  EXPECT_NO_THROW(result = command->Execute(command->CreateInput()));
  EXPECT_FALSE(result);  // the main step did not finish
  EXPECT_EQ(command->handled, std::vector<int>{1234567});
}

TEST_F(Commands, ADeclinedErrorIsUndoneAndRaisedAfterTheUpdate) {
  RecordingCommand* command = NewCommand();
  command->fail_code = 1234567;
  command->change_holder = holder();
  const int updates = UPDATE_ask_n_updates();
  EXPECT_EQ(CodeOf([&] { command->Execute(command->CreateInput()); }), 1234567);
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(holder(), Desc("Done", Kora::Attr::Integer), nullptr));
  EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
}

TEST_F(Commands, ACommandThatCannotBeUndoneResetsTheMarkList) {
  UNDO_QK_set_mark(UNDO_QK_visible, "earlier");
  RecordingCommand* command = NewCommand();
  command->can_undo = false;
  EXPECT_TRUE(command->Execute(command->CreateInput()));
  EXPECT_EQ(command->mark_name, "earlier");  // no mark of its own
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  EXPECT_STREQ(UNDO_QK_ask_last_reset_name(), "BuildersTest::RecordingCommand");
}

TEST_F(Commands, TheMainStepIsAbstract) {
  auto* command = static_cast<Kora::Vuvorov::Command*>(OM_create_object(BareCommandClassId));
  try {
    command->DoExecute(nullptr);
    FAIL();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OM_ERR_ABSTRACT_METHOD);
    EXPECT_NE(e.askMessage().find("Attempt to invoke abstract method Command::DoExecute on &0x"), std::string::npos);
    EXPECT_NE(e.askMessage().find("of class BuildersTest::BareCommand"), std::string::npos);
  }
  EXPECT_EQ(command->GetInterfaceByName("Kora::Vuvorov::ICommand"), static_cast<Kora::Vuvorov::ICommand*>(command));
  EXPECT_EQ(command->GetInterfaceByTypeInfo(typeid(Kora::Vuvorov::ICommand)),
            static_cast<Kora::Vuvorov::ICommand*>(command));
  EXPECT_EQ(command->GetInterfaceByName("Kora::Vuvorov::IInput"), nullptr);
}

// A class that offers both interfaces and overrides none of their operations.
struct BareInterfaces : Kora::Vuvorov::ICommand, Kora::Vuvorov::IInput {
  explicit BareInterfaces(Kora::OM::Object* of) : object(of) {}
  Kora::OM::Object* GetBaseOMObject() override { return object; }
  const Kora::OM::Object* GetBaseOMObject() const override { return object; }
  Kora::OM::Object* object;
};

// Such an operation names itself, the interface sub-object it was called on and its object's class.
TEST_F(Commands, InterfaceOperationsNoClassOverridesAreAbstract) {
  BareInterfaces bare(OM_create_object(BareCommandClassId));
  Kora::Vuvorov::ICommand& command = bare;
  Kora::Vuvorov::IInput& input = bare;
  const struct {
    const char* method;
    const void* receiver;
    std::function<void()> call;
  } cases[] = {
      {"ICommand::Execute", &command, [&] { command.Execute(nullptr); }},
      {"ICommand::CanUndo", &command, [&] { command.CanUndo(); }},
      {"IInput::GetArguments", &input, [&] { input.GetArguments(); }},
      {"IInput::Clear", &input, [&] { input.Clear(); }},
  };
  for (const auto& c : cases) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", c.receiver);
    try {
      c.call();
      ADD_FAILURE() << c.method;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), OM_ERR_ABSTRACT_METHOD);
      EXPECT_EQ(e.askMessage(), std::string("Attempt to invoke abstract method ") + c.method + " on &" + address +
                                    " of class BuildersTest::BareCommand");
    }
  }
  EXPECT_NE(static_cast<const void*>(&command), static_cast<const void*>(&input));
}

TEST_F(Commands, InputHoldsSubjectsTargetsAndArguments) {
  RecordingCommand* command = NewCommand();
  auto* input = dynamic_cast<Kora::Vuvorov::Input*>(command->CreateInput()->GetBaseOMObject());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetInterfaceByName("Kora::Vuvorov::IInput"), static_cast<IInput*>(input));
  auto* a = static_cast<Kora::OM::TaggedObject*>(TAG_ask_pointer_of_tag(holder()));
  auto* b = static_cast<Kora::OM::TaggedObject*>(TAG_ask_pointer_of_tag(part_));
  input->SetSubjects({a, b});
  input->SetTargetByIndex(0, b);  // an index equal to the count grows the array
  EXPECT_EQ(input->GetSubjects(), (std::vector<Kora::OM::TaggedObject*>{a, b}));
  EXPECT_EQ(input->GetTargets(), std::vector<Kora::OM::TaggedObject*>{b});
  EXPECT_EQ(CodeOf([&] { input->SetTargetByIndex(5, a); }), OM_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(input->GetSubjectByIndex(1), b);
  EXPECT_EQ(CodeOf([&] { input->GetTargetByIndex(1); }), OM_ERR_INDEX_OUT_OF_RANGE);

  input->AddArgument(Desc("Depth", Kora::Attr::Integer), Attr::MakeInteger(1));
  input->AddArgument(Desc("DEPTH", Kora::Attr::Integer), Attr::MakeInteger(2));  // the same key
  const auto arguments = input->GetArguments();
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments.begin()->second.GetInteger(), 2);

  // Subjects follow undo; arguments live outside it.
  ChangeThenUndo([&] {
    input->SetSubjects({b});
    input->AddArgument(Desc("Width", Kora::Attr::Integer), Attr::MakeInteger(3));
  });
  EXPECT_EQ(input->GetSubjects(), (std::vector<Kora::OM::TaggedObject*>{a, b}));
  EXPECT_EQ(input->GetArguments().size(), 2u);

  input->disconnect();  // a disconnected input lets go of its arguments
  EXPECT_TRUE(input->GetArguments().empty());
  input->AddArgument(Desc("Width", Kora::Attr::Integer), Attr::MakeInteger(3));
  input->Clear();
  EXPECT_TRUE(input->GetSubjects().empty());
  EXPECT_TRUE(input->GetTargets().empty());
  EXPECT_TRUE(input->GetArguments().empty());

  // An input that undo brings back is never initialised, and still keeps the arguments it is given.
  const tag_t tag = input->askTag();
  ChangeThenUndo([&] { OM_delete_object(input); });
  auto* back = dynamic_cast<Kora::Vuvorov::Input*>(TAG_ask_pointer_of_tag(tag));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->GetArguments().empty());
  back->AddArgument(Desc("Width", Kora::Attr::Integer), Attr::MakeInteger(4));
  ASSERT_EQ(back->GetArguments().size(), 1u);
  EXPECT_EQ(back->GetArguments().begin()->second.GetInteger(), 4);
}

// Whichever allocation runs out while an input is made, the making fails whole: no holder is left
// behind for an input that never came to be.
TEST_F(Commands, AnInputThatCannotBeMadeLeavesNoHolder) {
  const int holders = Kora::OM::NonUndoableAttributesBase::LiveCount();
  Kora::OM::Object* made = nullptr;
  for (int nth = 1; made == nullptr; ++nth) {
    ASSERT_LT(nth, 50) << "the input never got made";
    Kora::Memory::FailNthCppAllocation(nth);
    const int code = CodeOf([&] { made = OM_create_object(Kora::Vuvorov::InputClassId); });
    Kora::Memory::FailNthCppAllocation(0);
    if (made == nullptr) {
      EXPECT_EQ(code, ERROR_CODE_NO_MEMORY) << nth;
      EXPECT_EQ(Kora::OM::NonUndoableAttributesBase::LiveCount(), holders) << nth;
    }
  }
  EXPECT_EQ(Kora::OM::NonUndoableAttributesBase::LiveCount(), holders + 1);
}

}  // namespace
}  // namespace builders_test
