/*
 * Copies a side's record into a saved state and back. Capture and resume treat the team record
 * differently: the first clones it, the second takes over the state's pointer.
 */
#include "battle/core/CB_TeamStatus.h"

CB_TeamStatus::State CB_TeamStatus::GetCurrentState() const {
  State state;
  // The wave mode rebuilds the team's units in place on revival: the capture holds its own record.
  state.teamData = teamData ? std::make_shared<CB_TeamData>(*teamData) : nullptr;
  state.m_teamDiversity = m_teamDiversity;
  state.m_units = m_units;
  state.m_cardInHand = m_cardInHand;
  state.m_cardInDeck = m_cardInDeck;
  state.m_cardGauge = m_cardGauge;
  for (const auto& [className, deck] : m_cardInDeckByClass) state.m_cardInDeckByClass.push_back({className, deck});
  return state;
}

void CB_TeamStatus::ResumeState(const State& state) {
  // Shared with the state: a later in-place change to this record shows in both.
  teamData = state.teamData;
  m_teamDiversity = state.m_teamDiversity;
  m_units = state.m_units;
  m_cardInHand = state.m_cardInHand;
  m_cardInDeck = state.m_cardInDeck;
  m_cardGauge = state.m_cardGauge;
  // Set only adds or replaces, so without this a class absent from the state would survive.
  m_cardInDeckByClass.Clear();
  for (const auto& entry : state.m_cardInDeckByClass) m_cardInDeckByClass.Set(entry.className, entry.deck);
}
