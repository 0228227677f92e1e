#pragma once

// Everything of the NBT library in one include.
#include "libraries/nbt/endian_str.h"
#include "libraries/nbt/json_formatter.h"
#include "libraries/nbt/memory_stream.h"
#include "libraries/nbt/nbt_visitor.h"
#include "libraries/nbt/stream_reader.h"
#include "libraries/nbt/stream_writer.h"
#include "libraries/nbt/tag.h"
#include "libraries/nbt/tag_array.h"
#include "libraries/nbt/tag_compound.h"
#include "libraries/nbt/tag_list.h"
#include "libraries/nbt/tag_primitive.h"
#include "libraries/nbt/tag_string.h"
#include "libraries/nbt/value.h"
