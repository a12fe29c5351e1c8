// Headers every test program includes, compiled once per build.
#include "QuintellPch.h"

#include <gtest/gtest.h>
