// A module descriptor: its class file carries Module and Package constants.
module zrv.fixture {
    requires java.base;
    exports fixture.java17;
    exports fixture.modern;
    opens fixture.old;
}
