// Precompiled header of the test programs: the base set plus GoogleTest.
#pragma once

#include "pch/pellora_base_pch.h"

#include <gtest/gtest.h>
