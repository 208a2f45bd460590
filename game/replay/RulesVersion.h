#pragma once
// The version of the rules a replay was played under. A replay plays back
// only under the rules it was recorded with: every deliberate change to
// what the game does with an event (a rule, a timer's interval, the layout
// of what a rule moves or reads) bumps this number, and tests/replays/
// record.sh records the corpus again under it.
namespace replay {
inline constexpr unsigned kRulesVersion = 1;
} // namespace replay
