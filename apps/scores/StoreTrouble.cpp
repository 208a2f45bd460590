/*
 * Turns repeated store failures into single log lines, logging under the lock so that lines keep
 * the order of events.
 */
#include "apps/scores/StoreTrouble.h"

#include <cstdio>

namespace scores {

StoreTrouble::Log StoreTrouble::toStderr() {
    return [](const std::string& line) { std::fprintf(stderr, "vindle4-scores: %s\n", line.c_str()); };
}

void StoreTrouble::failed(const std::string& why) {
    std::lock_guard lock(m_);
    // Only the last reason is compared, so A, B, A logs three lines.
    if (why == said_) return;
    said_ = why;
    log_(why);
}

void StoreTrouble::wrote() {
    std::lock_guard lock(m_);
    if (said_.empty()) return;
    said_.clear();
    log_("the database takes games again");
}

} // namespace scores
