// Attributes from texts: the description and value that a title, a type name and a value text
// stand for, as attributes are read from exchange files.
#pragma once

#include <kora/attr.h>
#include <kora/ustring.h>

namespace Kora::Attr {

// Type names (any case): "string" or none a String, "int"/"integer" an Integer, "real"/"double"/
// "float"/"number" a Number, "bool"/"boolean"/"logical" a Boolean ("true"/"1" or "false"/"0"),
// "date" a Date of the text. False (the outputs untouched) for an empty title, a type of no name
// here, or a value that does not read as its type whole.
bool TextToAttr(const UString& title, const UString& type, const UString& value, Desc* desc, Attr* attr);

}  // namespace Kora::Attr
