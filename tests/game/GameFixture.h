// The game's tests stand on the shared headless game and board builder
// (tests/support/), with GoogleTest beside them.
#pragma once

#include "assets/Assets.h"
#include "tests/support/Board.h"
#include "tests/support/HeadlessGame.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
