// Services of the regions whose own issues come later. Each stand-in does nothing the game relies
// on, returns the neutral value and logs "not built yet" once. None is left today.
