// The host automation class "QVOpen.ExpressionCollection" (method "Rename").
#include "jam_host_binding.h"

#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_collection.h>
#include <kora/part.h>

namespace Kora {

namespace {

int JaxRename(tag_t part, tag_t expression, const char* name) {
  if (!EXP_is_exp_valid(expression) || PART_ask_part_of_object(expression) != part) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Tag %u is no expression of part %u", expression, part);
  }
  EXP_rename(expression, name != nullptr ? name : "");
  return 0;
}

// Without a journal record: a refusal is answered by its code, as a journalled call would.
int UnjournalledRename(tag_t part, tag_t expression, const char* name) {
  try {
    return JaxRename(part, expression, name);
  } catch (const Error::Exception& error) {
    return error.askCode();
  }
}

void Describe(JAM::host::HostClass&) {}
JAM::host::HostClass g_class{"QVOpen.ExpressionCollection", "QVOpen.TaggedObjectCollection", Describe};

void ReplayRename(JAM::Call& call);

int JournalledRename(tag_t part, tag_t expression, const char* name) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Rename", ReplayRename);
        JAM_this(part);
        JAM_in_tag(type, &expression, "expression");
        JAM_in_string(name, "newName");
      },
      [&] { return JaxRename(part, expression, name); });
}

void ReplayRename(JAM::Call& call) {
  call.SetStatus(JournalledRename(call.ThisTag(), call.GetTag(0), call.GetString(1)));
}

class Journalled : public ExpressionCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return EXPRESSION_COLLECTION_INTERFACE_CODE; }
  int Rename(tag_t part, tag_t expression, const char* name) override { return JournalledRename(part, expression, name); }
};
class Unjournalled : public ExpressionCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return EXPRESSION_COLLECTION_INTERFACE_CODE; }
  int Rename(tag_t part, tag_t expression, const char* name) override { return UnjournalledRename(part, expression, name); }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
const JAM::MemberReplay kMembers[] = {{0, "Rename", ReplayRename}};
JAM::ClassInitializer g_class_initializer("QVOpen.ExpressionCollection", &g_journalled, &g_unjournalled, kMembers, 1);
JAM::FileInitializer g_file_initializer(
    "QVOpen.ExpressionCollection", [] { JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.ExpressionCollection", "QVOpen.TaggedObjectCollection"); });

}  // namespace

}  // namespace Kora

extern "C" int XJA_EXPRESSION_COLLECTION_Rename(tag_t part, tag_t expression, const char* name) {
  return JAM_wnt_guard([&] { return Kora::JournalledRename(part, expression, name); });
}
