// Registers every component type of the game layer with the runtime's component registry.
void RegisterGameComponents() {}
