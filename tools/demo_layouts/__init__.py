"""Layout families of the demo data, written by tools/make_demo_data.py: one module per family."""
