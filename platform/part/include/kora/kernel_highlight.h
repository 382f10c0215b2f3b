// Highlighting of kernel entities in the graphics window under a label: a debugging aid that shows
// a body, face, edge or vertex as the kernel holds it (whether or not the host has an entity of it)
// and names what is shown. Each picture is drawn when asked, with the entity's class and box as
// they were then, and stays in the window until the highlighting is cleared, also when the entity
// is deleted afterwards. The window lives only in the session.
#pragma once

#include <string>
#include <vector>

struct DISP_kernel_highlight_s {
  int entity = 0;
  int entity_class = 0;  // the kernel's class code of the entity
  std::string label;
  bool has_box = false;  // topology (body, face, edge, vertex) is drawn in its box
  double box[6] = {};    // low corner then high corner, metres
};

// Shows the kernel entity highlighted under the label (null: none). Answers 0, or 913 for a tag
// that names no live kernel entity (nothing is shown then).
int DISP_highlight_kernel_entity(int entity, const char* label);
// The pictures shown since the last clear, in the order shown.
const std::vector<DISP_kernel_highlight_s>& DISP_ask_kernel_highlights();
void DISP_clear_kernel_highlights();
