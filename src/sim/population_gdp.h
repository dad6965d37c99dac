// A region's headline figures through one game day: population and the military reserve, the
// treasury and the budget it lives on, GDP per capita with unemployment, inflation, the price
// level and the credit rating.
//
// The daily sequence runs them for every human or computer region after ConsumeStocks, in the
// order UpdatePopulation, UpdateTreasury, (research), UpdateGdp.
#pragma once

namespace vt {

struct Region;

// Literacy, crime, births and deaths, migration, the population, the military reserve and the
// day's civil approval. Does nothing for a region without population.
void UpdatePopulation(Region& region);

// Social ratings, DEFCON within its war and peace limits, the preparedness cost, the confirmed
// budget and the day's money into the treasury; tourism, alert level and military approval.
void UpdateTreasury(Region& region);

// GDP per capita toward its target, then GDP, the development index, unemployment, inflation,
// the price level, the credit rating and the day's civil approval.
void UpdateGdp(Region& region);

}  // namespace vt
