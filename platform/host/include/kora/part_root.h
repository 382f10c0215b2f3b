// The root object of a part: the objects that keep kernel bodies in stored partitions of the part
// (latent bodies) register with it, so that the part can find and load them all at once.
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::OM {
class Object;
}

// Registers an object with the root of `part`; a second registration changes nothing.
void PART_ROOT_register_latent_body(tag_t part, Kora::OM::Object* latent);
// Takes an object out of the root's registry; nothing when it is not registered.
void PART_ROOT_deregister_latent_body(tag_t part, Kora::OM::Object* latent);
// The registered objects that still live and still belong to the part, in registration order.
std::vector<Kora::OM::Object*> PART_ROOT_ask_latent_bodies(tag_t part);
