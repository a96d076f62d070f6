#pragma once
// The battle's record of one side: its team record, how diverse its units' classes are, the ids
// of its live units in the order they joined, and its cards: the hand (by slot, -1 for an empty
// slot), the deck, the deck split by unit class, and the gauge points below the next card.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/CB_TeamData.h"

class CB_TeamStatus {
 public:
  // The deck split by unit class, walked in the order the classes were first added; a class added
  // while a walk runs joins its end (the walk goes by index).
  class ClassDecks {
   public:
    using Entry = std::pair<std::string, std::vector<int32_t>>;
    std::vector<int32_t>* Find(const std::string& className) {
      for (auto& entry : entries_)
        if (entry.first == className) return &entry.second;
      return nullptr;
    }
    void Set(const std::string& className, std::vector<int32_t> deck) {
      if (auto* existing = Find(className)) *existing = std::move(deck);
      else entries_.emplace_back(className, std::move(deck));
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    Entry& At(size_t i) { return entries_[i]; }
    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

   private:
    std::vector<Entry> entries_;
  };

  struct State {
    struct CardInDeckByClass {
      std::string className;
      std::vector<int32_t> deck;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(CardInDeckByClass, className).Number(1),
                          CLIENT_FIELD(CardInDeckByClass, deck).Number(2)};
      }
    };
    std::shared_ptr<CB_TeamData> teamData;
    int32_t m_teamDiversity = 0;
    std::vector<int32_t> m_units;
    std::vector<int32_t> m_cardInHand;
    std::vector<int32_t> m_cardInDeck;
    int32_t m_cardGauge = 0;
    std::vector<CardInDeckByClass> m_cardInDeckByClass;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, teamData).Number(1),     CLIENT_FIELD(State, m_teamDiversity).Number(2),
                        CLIENT_FIELD(State, m_units).Number(3),      CLIENT_FIELD(State, m_cardInHand).Number(4),
                        CLIENT_FIELD(State, m_cardInDeck).Number(5), CLIENT_FIELD(State, m_cardGauge).Number(6),
                        CLIENT_FIELD(State, m_cardInDeckByClass).Number(7)};
    }
  };

  std::shared_ptr<CB_TeamData> teamData;
  int32_t m_teamDiversity = 0;
  std::vector<int32_t> m_units;
  std::vector<int32_t> m_cardInHand;
  std::vector<int32_t> m_cardInDeck;
  // Walked in the order the classes were first added.
  ClassDecks m_cardInDeckByClass;
  int32_t m_cardGauge = 0;

  State GetCurrentState() const;
  // An entry repeating a class replaces the earlier one.
  void ResumeState(const State& state);
};
