#pragma once

// VB's file statements: Open/Close (FileBase), sequential text files, random-access
// records, and the file-name rules (case-insensitive names, "\" separators).
#include "FileBase.h"
#include "FileNames.h"
#include "RandomFile.h"
#include "SequentialFile.h"
