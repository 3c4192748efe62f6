// The suite's branding: one build setting (KV_NEUTRAL_BRANDING, on by default)
// chooses the neutral or the maker banner, background and title words in
// every desktop program.
#pragma once

bool NeutralBranding();
