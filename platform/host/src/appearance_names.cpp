// The legacy read of an object's colour, font and width.
#include <kora/appearance_names.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>

extern "C" {

void es011(const tag_t* object, int* colour, int* font, int* width) {
  int words[5];
  rmrdsp(object, words);
  *colour = words[2];
  *font = words[3];
  *width = words[4];
}

}  // extern "C"
