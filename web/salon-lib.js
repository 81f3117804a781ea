// Linked into the game's program with --js-library: the compiler's page functions that SDL's sound
// output calls (the compiler brings them in on its own only for the SDL it ships itself).
mergeInto(LibraryManager.library, {
  salon_page_functions__deps: ['$autoResumeAudioContext', '$dynCall'],
  salon_page_functions: function () {},
});
