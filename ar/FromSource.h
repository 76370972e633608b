#pragma once
// Who opened the edition overlays; decides where the app goes once an edition's data has arrived.
enum class FromSource {
    Active = 0,  // first choice of an edition from the start screen: on to the download manager
    Main = 1,    // the start screen and the edition selection opened from its edition button
    None = 2,    // nobody yet
};
