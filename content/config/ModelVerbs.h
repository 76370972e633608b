#pragma once
// `expect model PATH ASSET`: the active object at PATH, or something below it, shows the model
// built from the model file ASSET ("t_rex", "dinosaur-models/t_rex", "t_rex.glb" or a built-in
// resource path). A stand-in picture or name does not count.
void RegisterModelVerbs();
