// Knowledge applications as the library reads them: an object (a feature record) linked to the
// knowledge instance that made it, the instance's rules and their values, the tokens that name
// rules, and the features a body reference went through. The instances of a part are its instance
// manager: objects of the part, filed and undone with it, as is an object's link to one, so a part
// read back from its file answers as it did when saved.
#pragma once

#include <kora/tag.h>

#include <string>

constexpr int KBL_ERR_NO_INSTANCE = 658901;  // the number names no knowledge instance
constexpr int KBL_ERR_NO_RULE = 658902;      // the instance has no rule of that name
constexpr int KBL_ERR_NO_PART = 658903;      // no loaded part to hold the instance

// A new knowledge instance of the class in the work part's instance manager (KBL_ERR_NO_PART
// without a work part). The number answered names it while its part is loaded.
int KBL_create_instance(const char* class_name);
// Gives the rule of the instance a text value (replacing any); KBL_ERR_NO_INSTANCE for a number
// that names none.
void KBL_set_rule_text(int instance, const char* rule, const char* value);
// A value of a rule, made by KBL_ask_value_of_rule and deleted with KBL_delete_value.
struct KBL_value_s {
  std::string text;
};
// The value of the instance's rule named by the token: 0 and a new value, or a code above (the
// value null).
int KBL_ask_value_of_rule(int instance, int token, KBL_value_s** value);
void KBL_delete_value(KBL_value_s* value);
// The token of a rule name written "%name" (the "%" marks a name of the knowledge language); the
// same text gives the same token. 0 for a null text or one without the mark.
int DFK_ask_token(const char* text);

// Links an object to a knowledge instance of its own part (0 unlinks; KBL_ERR_NO_INSTANCE for an
// instance of another part or none). The link of an object, NULL_TAG when it has none; the link's
// instance (its tag is the object's own link record), 0 when it has none.
tag_t KLINK_link_object(tag_t object, int instance);
tag_t KLINK_ask_klink_of_object(tag_t object);
int KLINK_ask_instance(tag_t klink);
// The name of an instance in its instance manager ("" for none, or an unnamed instance).
std::string KLINK_ask_instance_name(int instance);

// The part's instance manager by instance name: the class of the named instance ("" when the part
// has none of that name); setting makes the named instance when the part has none
// (KBL_ERR_NO_PART for a tag that is no loaded part) and answers the instance.
std::string KF_ask_class_of_instance(tag_t part, const char* instance_name);
int KF_set_class_of_instance(tag_t part, const char* instance_name, const char* class_name);

// The features a body reference went through: those of the reference and of every reference below
// it, each once, as an SM array the caller frees (count 0 and null for none).
void BREF_ask_all_frecs_of_bref(tag_t bref, int* count, tag_t** frecs);

// Forgets the session's rule tokens (tests); instances and links go with their parts.
void KBL__reset();
