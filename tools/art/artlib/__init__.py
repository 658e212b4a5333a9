"""The game's picture generator: every sprite frame, its atlas, and the figures' XML descriptions.

Importing the package registers every frame (see core.FRAMES); the modules below each draw one
family of pictures.
"""

from . import ui, icons, items, characters, bosses, effects, backgrounds, helppage  # noqa: F401
from .core import FRAMES  # noqa: F401

# The atlases the game loads, in the order it loads them at launch, then the help screen's own.
ATLASES = [
    "main_gameimage_character",
    "main_gameimage_bg",
    "main_gameimage_ui",
    "main_gameimage_item",
    "main_gameimage_alchemy",
    "main_gameimage_back_boss",
    "main_gameimage_back2",
    "help_gameimage",
]

# Frames also written as plain picture files next to the atlases, for code that opens them by file.
LOOSE = set(ui.LOOSE)
