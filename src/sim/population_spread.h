// The population spread of a new game: the part of each region's people that the map file did not
// put on its hexes is shared out over its developed land hexes, weighted by the square of their
// level, and added to the hexes' population words (World::hexPopulation).
#pragma once

namespace vt {

// Spreads the population of the current World's regions onto their hexes. The launch prepares each
// live region first: Region::population = the people the hexes do not hold yet,
// Region::mapPopulation = the people they hold, Region::hexWeightSum = 0. A region with 1,000
// people or fewer left over takes no part. Reads the shift register of the Simulation header for a
// small jitter of the weights without advancing it.
void DistributePopulationToHexes();

}  // namespace vt
