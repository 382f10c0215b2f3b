// The host kernel-utility library's attributes: the system attribute table (the definitions of
// the legacy attribute tokens, filled at every kernel session start) and the body colour it keeps
// on kernel bodies.
#pragma once

// Definition tags of the legacy tokens, in slot order: 8001, 8002, 8003 (hatching: a real field of
// the four hatch values, an integer field of the kind), 8004 (density: "KDL/ZOVA_DENSITY"), 8014
// (reflectivity), 8015, 8017, 8013. 0 until QX_ATT_define_attributes has run in the session.
struct QXSATT_table_s {
  int att8001 = 0;
  int att8002 = 0;
  int hatching = 0;      // 8003
  int density = 0;       // 8004
  int reflectivity = 0;  // 8014
  int att8015 = 0;
  int att8017 = 0;
  int att8013 = 0;
};
extern QXSATT_table_s qxsatt;

// The palette colour the utility library keeps on a kernel entity (its "QX/BODY_COLOUR" attribute,
// one integer); false when it has none or the entity is no live kernel entity.
bool QX_ATT_get_body_color(int entity, int* colour);
// Sets it (an existing one is rewritten); answers the kernel's failure code, 0 on success.
int QX_ATT_set_body_color(int entity, int colour);
