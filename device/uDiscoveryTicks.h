#pragma once
// The tick lengths behind the discovery and automatic-insertion times, which
// the settings keep as numbers of ticks.
namespace corvane {

constexpr int kDiscoveryTickMs = 200;
constexpr int kAutoInsertTickMs = 100;

} // namespace corvane
