"""The demo data's writers, one module per kind of file; tools/make_demo_data.py runs them."""
