/*
 * Ties each language number to its button and slot names in one constant table, searched by
 * LanguageFlagOf.
 */
#include "language_flags.h"

const LanguageFlag kLanguageFlags[kLanguageFlagCount] = {
    {0, "buttonGreatBritain", "buttonGreatBritainClicked"},
    {1, "buttonItaly", "buttonItalyClicked"},
    {2, "buttonGermany", "buttonGermanyClicked"},
    {3, "buttonFrance", "buttonFranceClicked"},
    {4, "buttonSpain", "buttonSpainClicked"},
    {5, "buttonCatalunya", "buttonCatalunyaClicked"},
    {6, "buttonChina", "buttonChinaClicked"},
    {7, "buttonCorea", "buttonCoreaClicked"},
    {8, "buttonRussia", "buttonRussiaClicked"},
    {9, "buttonPortugal", "buttonPortugalClicked"},
    {10, "buttonBrazil", "buttonBrazilClicked"},
    {11, "buttonPoland", "buttonPolandClicked"},
};

// Compares the stored number instead of using it as an index, so the order of rows does not
// matter; -1 or 12 yields nullptr.
const LanguageFlag* LanguageFlagOf(int language) {
  for (const LanguageFlag& f : kLanguageFlags)
    if (f.language == language) return &f;
  return nullptr;
}
