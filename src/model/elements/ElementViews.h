#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillon {

class TElement;

// The editor window of an element, as the model sees it; the user interface implements it and
// owns the window.
class EditorForm {
public:
    virtual ~EditorForm() = default;
    // Brings the window to the front.
    virtual void BringToFront() = 0;
    // Rebuilds the window's controls from the element.
    virtual void Rebuild() = 0;
    // Reloads the values shown from the element.
    virtual void ReloadValues() = 0;
    // The element is being freed: the window closes and frees itself.
    virtual void ElementFreed() = 0;
};

// Creates and shows editor windows; the user interface implements it.
class EditorFactory {
public:
    virtual ~EditorFactory() = default;
    // Creates a window of the named editor class for element, hands it the element and shows it;
    // null when there is no such class. The window belongs to the user interface.
    virtual EditorForm* CreateEditor(const std::string& editorClass, TElement& element) = 0;
};

// The block that shows a module in the diagram; the user interface implements it.
class DiagramBlock {
public:
    virtual ~DiagramBlock() = default;
    // Draws the image of the module icon list at index, then the warning overlay when asked.
    virtual void DrawImage(int imageIndex, bool warningOverlay) = 0;
};

// One line of the data report of the projects report.
struct ReportLine {
    std::string moduleTitle;
    std::string nodeText;
    std::string description;
    int kind = 0;         // 0 data, 1 the line of an empty array
    int rowNumber = -1;   // -1 the element's own properties, 1, 2, ... rows, 0 an empty array
    std::string rowTitle; // the row class's title for array lines
    std::string caption;
    std::string valueText;
    std::string unitName;
    std::vector<std::string> context;
};

// Receives the lines of ListReportRows; the report implements it.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Adds one line to the report.
    virtual void AddLine(const ReportLine& line) = 0;
};

} // namespace quillon
