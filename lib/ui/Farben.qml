pragma Singleton
import QtQuick

// The app's colours and the measures every page shares, in one place.
QtObject {
    readonly property color gruen: "#16A34A"
    readonly property color amber: "#F59E0B"
    readonly property color rot: "#DC2626"
    readonly property color hintergrund: "#F6F5F1"
    readonly property color gruenHell: "#BBF7D0"
    readonly property color leiste: "#EDF2EA"
    readonly property color text: "#1C1B1F"
    readonly property color textGrau: "#57534E"
    // "Selected" on toggles, segments and chips: one light green with dark text everywhere.
    readonly property color gewaehlt: gruenHell

    // Content of every tab stays this wide at most and sits centred in a wider window.
    readonly property int seitenBreite: 760
    // What the page heads leave free at their right edge for the settings gear.
    readonly property int zahnradPlatz: 56
}
