#pragma once
// The object names of each search tab's own widgets in the dialog, in the
// order of the tabs.

namespace dialogtabs {

constexpr const char* kSearchButtons[] = {"m_PB_ChooseFolder", "m_PB_ChooseFolder_2", "m_PB_ChooseFolder_3",
                                          "m_PB_ChooseFolder_4"};
constexpr const char* kResultBoxes[] = {"m_TE_Files", "m_TE_Files_2", "m_TE_Files_3", "m_TE_Files_4"};
constexpr const char* kProgressBars[] = {"m_PB_Progress", "m_PB_Progress_2", "m_PB_Progress_3",
                                         "m_PB_Progress_4"};
// The label above each result box, which counts what a search found.
constexpr const char* kResultCaptions[] = {"label_8", "label_9", "label_10", "label_11"};

} // namespace dialogtabs
