// The fixture of the builder tests: no undo marks and a fresh millimetre work part at the start,
// everything the test made removed at the end; helpers for undo and SM-owned texts.
#pragma once

#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>

#include <functional>
#include <memory>
#include <string>

namespace builders_test {

class BuilderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UNDO_QK_delete_all_marks();
    first_tag_ = TAG_ask_last_allocated_tag() + 1;
    part_ = NewPart();
  }
  void TearDown() override {
    UNDO_QK_delete_all_marks();
    for (tag_t part : PART_ask_parts()) {
      if (part >= first_tag_) PART_close(part);
    }
    for (tag_t tag = TAG_ask_last_allocated_tag(); tag >= first_tag_ && tag != NULL_TAG; --tag) {
      if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(tag)) OM_delete_object(o);
    }
    CONTEXT_set_work_part_quiet(NULL_TAG);
    CONTEXT_set_display_part(NULL_TAG);
    // What a test's dialogs left (shown, or answers not taken) is no later test's.
    MT_clear_shown_dialogs();
    MT_clear_dialog_answers();
  }
  // A new part; it becomes the work part.
  static tag_t NewPart() {
    static int parts = 0;
    return PART_create(("builders_test_part_" + std::to_string(++parts)).c_str(), PART_UNITS_MM);
  }
  Kora::PART_part* part() const { return static_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(part_)); }

  tag_t part_ = NULL_TAG;
  tag_t first_tag_ = NULL_TAG;
};

// Runs the change after a mark, then undoes to the mark.
inline void ChangeThenUndo(const std::function<void()>& change) {
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "builder test");
  change();
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
}

// The text of an SM copy, freed here.
inline std::string Owned(char* text) {
  std::unique_ptr<char, void (*)(void*)> held(text, SM_free);
  return text != nullptr ? std::string(text) : std::string("(null)");
}

// The code of the host error the call raises; 0 when it raises none.
inline int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

}  // namespace builders_test
