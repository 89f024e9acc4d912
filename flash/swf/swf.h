#pragma once
// The public face of flash/swf: the SWF data model, reading and writing whole files, string
// decoding, the tag dump, and the builder for movies made in code. Other modules include this.

#include "flash/swf/builder.h"
#include "flash/swf/dump.h"
#include "flash/swf/geometry.h"
#include "flash/swf/limits.h"
#include "flash/swf/movie.h"
#include "flash/swf/movie_reader.h"
#include "flash/swf/movie_writer.h"
#include "flash/swf/mp3_packaging.h"
#include "flash/swf/result.h"
#include "flash/swf/shape.h"
#include "flash/swf/strings.h"
#include "flash/swf/tag_codes.h"
#include "flash/swf/tags.h"
