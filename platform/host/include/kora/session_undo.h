// The host automation class "QVOpen.Session" as a library reaches it: the undo marks of the
// session, through the journalled interface (each call recorded) or the unjournalled one.
#pragma once

#include <kora/jam.h>

namespace Kora {

class ISession_Interface : public JAM::IJAInterface {
 public:
  // Sets an undo mark (UNDO_QK_set_mark) and answers its id; a mark that cannot be set is the
  // undo system's status.
  virtual int SetUndoMark(int visibility, const char* name, int* mark) = 0;
  // Undoes to the mark (UNDO_QK_undo_to_mark), keeping it.
  virtual int UndoToMark(int mark, const char* name) = 0;
  // Deletes the mark, keeping the changes made since (UNDO_QK_delete_mark).
  virtual int DeleteUndoMark(int mark, const char* name) = 0;
};
constexpr unsigned int ISESSION_INTERFACE_CODE = 0x5E5510A1;

}  // namespace Kora
