// The whole function interface of the modelling kernel and its older interface.
#pragma once

#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_debug.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_frustrum.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_part.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <gemkor/qw_types.h>
#include <gemkor/qw_version.h>
