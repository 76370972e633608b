#pragma once
// The content tool's recognition commands: `recognise` runs the vision recogniser over a camera
// (a video, a folder of pictures or a webcam) and prints the state and pose per frame;
// `synthetic-camera` writes frames of a textured globe at known poses with the poses beside them.
#include <string>
#include <vector>

int RecogniseCommand(const std::vector<std::string>& args);
int SyntheticCameraCommand(const std::vector<std::string>& args);
