// Internals of the visualization translator bridge that the other translation modules and the
// tests reach: the loading step, the guard around the module, the table held.
#pragma once

#include <lvtrans.h>

#include <functional>

namespace Kora::Lvtrans {

// Loads the module when no table is held and runs its per-use preparation; switches the kernel
// error handler off. Answers 0 or the code of the error that stopped it (never raises).
int LoadModule();
// The table held; null until a load succeeded.
const LVTRANS_module_interface* Table();
// Runs the body with the kernel session's argument checking, error callbacks and frustrum saved
// and an undo mark "LVTRANS mark" set: a normal end puts the settings back and deletes the mark;
// an error leaving the body puts them back, undoes to the mark, deletes it and goes on to the
// caller.
int RunGuarded(const std::function<int()>& body);
// Writes a timing line of a translation ("%s" or "%u" first, then CPU and real seconds).
class TranslationTimer {
 public:
  TranslationTimer();
  ~TranslationTimer();
  TranslationTimer(const TranslationTimer&) = delete;
  TranslationTimer& operator=(const TranslationTimer&) = delete;
  // Logs the line, filling its name or tag and then the CPU and real seconds.
  void LogNamed(const char* format, const char* name);
  void LogTagged(const char* format, tag_t tag);

 private:
  struct SYS_TIMER_s* timer_;
};

extern const char* const kPartTimingLine;
extern const char* const kAssemblyTimingLine;
extern const char* const kRefsetTimingLine;
extern const char* const kObjectTimingLine;

// Forgets the table and the preferences file name, as at process start (the module stays mapped).
void ResetBridge();
// Forgets whether the product-design integration was found active, so that the next KCE test of
// a part reads it again.
void ForgetKpdActive();

}  // namespace Kora::Lvtrans
