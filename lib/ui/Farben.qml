pragma Singleton
import QtQuick

// The app's colours, in one place.
QtObject {
    readonly property color gruen: "#16A34A"
    readonly property color amber: "#F59E0B"
    readonly property color rot: "#DC2626"
    readonly property color hintergrund: "#F6F5F1"
    readonly property color gruenHell: "#BBF7D0"
    readonly property color leiste: "#EDF2EA"
    readonly property color text: "#1C1B1F"
    readonly property color textGrau: "#57534E"
}
