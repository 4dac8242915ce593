-- An entry script that raises as it loads: content that fails at the hand-over.
error("the entry script failed at load")
